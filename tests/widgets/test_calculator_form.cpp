/*
 * Drives the calculator form as a user would, mostly with clicks and keys, then compares what the
 * controls show with what the view has taken in from them. The two are checked apart, because a
 * field can show a text that no handler has read yet. Each test builds its own ViewFixture, so
 * none depends on the grids or choices another left. Within the test of all buttons the steps do
 * form a chain: each command works on operands that earlier steps put there. The last tests look
 * at layout and painting instead of behaviour.
 */
#include "testmain.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QSet>

namespace {

// Takes the URLs the form asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The desktop service finds this method by its name, given as a string, so it must stay a slot
    // that takes one QUrl.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class CalculatorFormTest : public QObject
{
    Q_OBJECT

private slots:
    void startState()
    {
        ViewFixture f;
        auto* radio1 = f.button(IDC_RADIO1);
        auto* radio2 = f.button(IDC_RADIO2);
        QVERIFY(radio1->isChecked());
        QVERIFY(!radio2->isChecked());
        QCOMPARE(f.combo()->count(), 2);
        QCOMPARE(f.combo()->itemText(0), "整数");
        QCOMPARE(f.combo()->itemText(1), "小数");
        QCOMPARE(f.combo()->currentText(), "整数");
        for (int id : {IDC_ROWS1, IDC_COLS1, IDC_ROWS2, IDC_COLS2})
            QCOMPARE(f.field(id)->text(), "0");
        QCOMPARE(f.field(IDC_COLWIDTH)->text(), "50");
        // A new grid has no columns as well as no rows; both come with the first operand or
        // result.
        for (CListCtrlEdit* grid :
             {f.view->controls().list1, f.view->controls().list2, f.view->controls().listResult}) {
            QCOMPARE(grid->GetItemCount(), 0);
            QCOMPARE(grid->GetColumnCount(), 0);
            QVERIFY(grid->showGrid());
        }
        // The width field shows 50, but nothing has read it yet.
        QCOMPARE(f.fieldRead(IDC_COLWIDTH), 0);
        // Both members count from 1, so 1 and 1 stand for the first radio button and 整数, which is
        // index 0 in the combo box.
        QCOMPARE(f.operandChosen(), 1);
        QCOMPARE(f.dataTypeShown(), 1);
    }

    void tabOrderFollowsTheTemplate()
    {
        ViewFixture f;
        // Qt moves the focus among visible widgets, so the Tab walk needs the form on screen.
        f.show();
        // The radio buttons are not listed: if Tab stopped at one between two of these controls,
        // the next comparison would fail.
        const QList<int> order = {IDC_ROWS1,       IDC_COLS1,    IDC_LIST1,       IDC_ROWS2,
                                  IDC_COLS2,       IDC_LIST2,    IDC_LIST_RESULT, IDC_TRANSPOSE,
                                  IDC_DETERMINANT, IDC_ADJUGATE, IDC_INVERSE,     IDC_PASTE,
                                  IDC_ADD,         IDC_MULTIPLY, IDC_COLWIDTH,    IDC_DATATYPE,
                                  IDC_GEN1,        IDC_GEN2,     IDC_EXPORT,      IDC_HOMEPAGE};
        controlOf(f.view, order.first())->setFocus();
        for (int i = 1; i < order.size(); ++i) {
            // The key goes to whatever has the focus now, as a real one would, so the walk depends
            // on each step landing right.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), controlOf(f.view, order[i]));
        }
        // The forward walk ended on the last of the 20 controls, so the way back starts at index
        // 18, IDC_EXPORT.
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), controlOf(f.view, order[i]));
        }
    }

    // Radio buttons and the combo box change only the members they stand for.
    void selectionHandlers()
    {
        ViewFixture f;
        f.show();
        ViewFixture::setGrid(f.view->controls().list1, {{"1"}});
        // Set but not read: the field shows 4 while the value behind it must still be 0 after the
        // radio click, which proves the click did not read the whole form.
        f.field(IDC_ROWS1)->setText("4");
        QTest::mouseClick(f.button(IDC_RADIO2), Qt::LeftButton);
        QVERIFY(!f.button(IDC_RADIO1)->isChecked());
        QCOMPARE(f.field(IDC_ROWS1)->text(), "4");
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"1"}}));
        QCOMPARE(f.fieldRead(IDC_ROWS1), 0);
        QCOMPARE(f.operandChosen(), 2);
        QTest::mouseClick(f.button(IDC_RADIO1), Qt::LeftButton);
        QCOMPARE(f.operandChosen(), 1);

        // A choice in the list, through the combo box's own signal.
        f.combo()->setCurrentIndex(1);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test has to
        // send it.
        emit f.combo()->activated(1);
        QCOMPARE(f.dataTypeShown(), 2);
        f.combo()->setCurrentIndex(0);
        emit f.combo()->activated(0);
        QCOMPARE(f.dataTypeShown(), 1);
        // Index 0 gives type 1 and index 1 gives type 2. With nothing selected the index is -1,
        // which must leave the type at 1 and not turn it into 0.
        f.combo()->setCurrentIndex(-1);
        f.view->OnCbnSelchangeDataType();
        QCOMPARE(f.dataTypeShown(), 1);
    }

    // Run again, the initial update leaves a whole form that shows the members.
    void repeatedInitialUpdate()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list2, {{"5"}});
        // Radio button and combo box are moved off their defaults first; otherwise a second update
        // that reset the form would go unnoticed.
        QTest::mouseClick(f.button(IDC_RADIO2), Qt::LeftButton);
        f.combo()->setCurrentIndex(1);
        f.view->OnCbnSelchangeDataType();
        f.view->OnInitialUpdate();
        // Still 2: an update that added its items again would give 4.
        QCOMPARE(f.combo()->count(), 2);
        QCOMPARE(f.combo()->currentIndex(), 1);
        QVERIFY(f.button(IDC_RADIO2)->isChecked());
        QVERIFY(!f.button(IDC_RADIO1)->isChecked());
        QCOMPARE(ViewFixture::texts(f.view->controls().list2), (Rows{{"5"}}));
        QCOMPARE(f.dataTypeShown(), 2);
    }

    // One real click on each button, and the effect that shows it arrived.
    void everyButtonReachesItsCommand()
    {
        ViewFixture f;
        f.show();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        const auto boxes = [&] { return f.boxes.size(); };
        f.field(IDC_ROWS1)->setText("2");
        f.field(IDC_COLS1)->setText("2");
        f.field(IDC_ROWS2)->setText("2");
        f.field(IDC_COLS2)->setText("2");
        f.click(IDC_GEN1);
        QCOMPARE(f.view->controls().list1->GetItemCount(), 2);
        f.click(IDC_GEN2);
        QCOMPARE(f.view->controls().list2->GetItemCount(), 2);
        // The matrix has determinant 1*4 - 2*3 = -2 and adjugate {4, -2}, {-3, 1}; dividing that
        // by -2 gives the inverse expected below.
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}, {"3", "4"}});
        f.click(IDC_TRANSPOSE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), (Rows{{"1", "3"}, {"2", "4"}}));
        f.click(IDC_DETERMINANT);
        QCOMPARE(f.boxes.back().text, "矩阵的代数和：-2");
        f.click(IDC_ADJUGATE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult),
                 (Rows{{"4", "-2"}, {"-3", "1"}}));
        f.chooseDataType(2);
        f.click(IDC_INVERSE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult),
                 (Rows{{"-2.0", "1.0"}, {"1.5", "-0.5"}}));
        // Grid 2 is as the generate button left it and counts as all zeros, so the sum repeats
        // grid 1 and the product is zero.
        f.click(IDC_ADD);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult),
                 (Rows{{"1.0", "2.0"}, {"3.0", "4.0"}}));
        f.click(IDC_MULTIPLY);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult),
                 (Rows{{"0.0", "0.0"}, {"0.0", "0.0"}}));
        // The determinant has already raised a box, so the export is checked by the increase and
        // not by a total.
        const size_t before = boxes();
        f.click(IDC_EXPORT);
        QCOMPARE(boxes(), before + 1);
        QCOMPARE(f.boxes.back().caption, "导出成功");
        // One row of two cells. The line end closes that row and must not add an empty second one,
        // and the old 2 x 2 operand must be gone.
        QGuiApplication::clipboard()->setText("9\t8\n");
        f.click(IDC_PASTE);
        QCOMPARE(ViewFixture::texts(f.view->controls().list1), (Rows{{"9", "8"}}));
        f.click(IDC_HOMEPAGE);
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY(catcher.urls[0].toLocalFile().endsWith("guide/index.html"));
        QVERIFY(QFileInfo::exists(catcher.urls[0].toLocalFile()));
        // The handler is set for the whole process, while catcher lives just as long as this test.
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY(unexpectedDialogs().isEmpty());
    }

    // Every caption fits its control at the form's font.
    void captionsAreNotClipped()
    {
        ViewFixture f;
        for (QWidget* w : f.view->widget()->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(w)) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                // An icon adds its width and a 4 pixel gap, and 4 more pixels are kept as a
                // margin. A 60 pixel caption with a 16 pixel icon needs 80, so its button must be
                // at least 84 wide.
                const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                                   (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
                QVERIFY2(needed <= button->width() - 4, qPrintable(button->text()));
            }
        }
    }

    void rendersTheForm()
    {
        ViewFixture f;
        f.show();
        QImage image(f.view->size(), QImage::Format_ARGB32);
        f.view->render(&image);
        // The picture stays in the temporary folder after the run, where it can be looked at.
        QVERIFY(image.save(QDir::temp().filePath("kelvo-form.png")));
        QSet<QRgb> colours;
        // Every third pixel in both directions is enough to tell a drawn form from a blank one.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 50, "the form renders nearly blank");
        // The gradient: the top of the view is lighter than its bottom.
        QVERIFY(QColor(image.pixel(2, 2)).lightness() >
                QColor(image.pixel(2, image.height() - 3)).lightness());
    }
};

KELVO_TEST_MAIN(CalculatorFormTest)
#include "test_calculator_form.moc"
