#include "commands.h"
#include "contrast.h"
#include "dialogunits.h"
#include "kelvoapp.h"
#include "mainframe.h"
#include "pagewatch.h"
#include "testmain.h"
#include "viewfixture.h"
#include "workinghtml.h"
#include "workingpanel.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

// kelvo on the desktop CTest names: a platform theme (qt6ct, KDE's colours,
// GTK) set up the way users set it, through a config folder. The form keeps
// its own font and stays readable whatever the desktop's font and colours.
class DesktopTest : public QObject
{
    Q_OBJECT

    static CMainFrame* start(CkelvoApp& app)
    {
        if (!app.InitInstance())
            return nullptr;
        CMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        if (!QTest::qWaitForWindowExposed(frame))
            return nullptr;
        QTest::qWait(50); // a platform theme applies its settings once the loop runs
        return frame;
    }

    // The frame's 计算过程 panel, opened with F4; null if it does not open.
    static CWorkingPanel* openedPanel(CMainFrame* frame)
    {
        CWorkingPanel* panel = frame->workingPanel();
        if (!panel->isVisible())
            QTest::keyClick(frame, Qt::Key_F4);
        return QTest::qWaitFor([panel] { return panel->isVisible(); }) ? panel : nullptr;
    }

    // The panel's page; null when there is no panel.
    static QTextBrowser* pageOf(CWorkingPanel* panel)
    {
        return panel ? panel->findChild<QTextBrowser*>("workingPage") : nullptr;
    }

private slots:
    // With the desktop's font, the window and its open panel lie wholly on
    // the screen (CTest runs this on 1024 x 768 too), the form unsqueezed and
    // every command of 更多运算 on it.
    void panelWholeOnTheScreen()
    {
        CkelvoApp app;
        CMainFrame* frame = start(app);
        QVERIFY(frame);
        CWorkingPanel* panel = openedPanel(frame);
        QVERIFY(panel);
        const QRect screen = frame->screen()->availableGeometry();
        QTRY_VERIFY2(screen.contains(frame->frameGeometry()),
                     qPrintable(QString("frame %1 x %2, screen %3 x %4")
                                    .arg(frame->frameGeometry().width())
                                    .arg(frame->frameGeometry().height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
        QTRY_VERIFY2(frame->view()->width() >= frame->view()->formSize().width(),
                     qPrintable(QString("view %1, form %2, panel %3 (least %4)")
                                    .arg(frame->view()->width())
                                    .arg(frame->view()->formSize().width())
                                    .arg(panel->width())
                                    .arg(panel->minimumSizeHint().width())));
        // Every command of 更多运算 on the screen: its own button, or (folded,
        // on a short screen) its group's button, whose menu holds it.
        int buttons = 0;
        const QList<QToolButton*> all = panel->findChildren<QToolButton*>();
        for (QToolButton* b : all) {
            if (!b->defaultAction())
                continue;
            ++buttons;
            QToolButton* shown = b;
            for (QToolButton* g : all)
                if (!b->isVisible() && g->menu() &&
                    g->menu()->actions().contains(b->defaultAction()))
                    shown = g;
            const QRect r(shown->mapToGlobal(QPoint()), shown->size());
            QVERIFY2(shown->isVisible() && screen.contains(r) &&
                         shown->width() >= shown->minimumSizeHint().width(),
                     qPrintable(b->text()));
        }
        QCOMPARE(buttons, 18);
        app.ExitInstance();
    }

    // Room for the working: the page shows at least 20 lines of its text
    // (CTest runs this beside panelWholeOnTheScreen on a 1024 x 768 screen
    // with a 12-point desktop font under openbox).
    void pageRoom()
    {
        CkelvoApp app;
        CMainFrame* frame = start(app);
        QVERIFY(frame);
        CWorkingPanel* panel = openedPanel(frame);
        QTextBrowser* page = pageOf(panel);
        QVERIFY(page);
        const auto lines = [page] {
            return page->viewport()->height() /
                   QFontMetrics(page->document()->defaultFont()).lineSpacing();
        };
        QTRY_VERIFY2(lines() >= 20, qPrintable(QString("%1 lines").arg(lines())));
        app.ExitInstance();
    }

    // Every command's page of a 4 × 4 fits across the panel at its default
    // width: matrices of long exact values in blocks of columns, nothing
    // that needs a sideways scroll (CTest runs this under openbox at
    // 1024 × 768 with a 12-point desktop font too).
    void fourByFourPagesFitAcross()
    {
        CkelvoApp app;
        CMainFrame* frame = start(app);
        QVERIFY(frame);
        CWorkingPanel* panel = openedPanel(frame);
        QTextBrowser* page = pageOf(panel);
        QVERIFY(page);
        PageWatch watch(panel);
        CkelvoView* view = frame->view();
        const FormControls& c = view->controls();
        const QList<QPushButton*> six = {c.transpose, c.determinant, c.adjugate,
                                         c.inverse,   c.add,         c.multiply};
        // Positive definite with quartic eigenvalues; a Hilbert matrix of
        // fractions; rotations with complex eigenvalues and radicals.
        const QList<Rows> operands = {
            {{"4", "1", "0", "0"},
             {"1", "3", "1", "0"},
             {"0", "1", "2", "1"},
             {"0", "0", "1", "1"}},
            {{"1", "1/2", "1/3", "1/4"},
             {"1/2", "1/3", "1/4", "1/5"},
             {"1/3", "1/4", "1/5", "1/6"},
             {"1/4", "1/5", "1/6", "1/7"}},
            {{"3", "1", "0", "1"},
             {"1", "4", "0", "0"},
             {"0", "2", "1", "-3"},
             {"0", "0", "3", "1"}},
        };
        for (const Rows& operand : operands) {
            ViewFixture::setGrid(c.list2, operand);
            for (int k = 0; k <= int(kelvo::ResultCommand::Exponential); ++k) {
                const auto command = kelvo::ResultCommand(k);
                const QString name = QString::fromUtf8(kelvo::CommandName(command));
                watch.expect();
                QTimer::singleShot(200, [] { // a box (迹, 秩), closed as a user would
                    if (QWidget* box = QApplication::activeModalWidget())
                        box->close();
                });
                bool symmetric = true;
                for (size_t i = 0; i < operand.size(); ++i)
                    for (size_t j = 0; j < i; ++j)
                        symmetric = symmetric && operand[i][j] == operand[j][i];
                if (command == kelvo::ResultCommand::Cholesky && !symmetric)
                    continue; // refused in a box, with no page
                // A null space needs a singular matrix: this one's of fractions.
                const bool singular = command == kelvo::ResultCommand::NullSpace;
                ViewFixture::setGrid(c.list1, singular ? Rows{{"1/3", "2/7", "1", "3/11"},
                                                              {"2/3", "4/7", "2", "6/11"},
                                                              {"1", "1", "1", "1"},
                                                              {"1/2", "1/5", "1/7", "1/9"}}
                                                       : operand);
                if (k < six.size())
                    six[k]->click();
                else
                    view->OnMoreCommand(command, "2");
                QTRY_VERIFY2_WITH_TIMEOUT(watch.in(), qPrintable(name), 20000);
                QVERIFY2(
                    page->horizontalScrollBar()->maximum() == 0,
                    qPrintable(
                        QString("%1 of %2: %3 pixels beyond the page's %4")
                            .arg(name, QStringList(operand[0].begin(), operand[0].end()).join(u','))
                            .arg(page->horizontalScrollBar()->maximum())
                            .arg(page->viewport()->width())));
            }
        }
        app.ExitInstance();
    }

    void initTestCase()
    {
        qInfo("platform theme %s, application font %s", qgetenv("QT_QPA_PLATFORMTHEME").constData(),
              qPrintable(QApplication::font().toString()));
    }

    // Whatever the desktop's font, every control of the form draws in the
    // form's font: the same pixels with a 9, 12 or 16 point desktop font,
    // and no caption wider than its control.
    void formFontWhateverTheDesktopFont()
    {
        const QFont desktop = QApplication::font();
        const QFont form = DialogUnits::font();
        QImage first;
        for (int points : {0, 9, 12, 16}) {
            QFont f = desktop;
            if (points > 0)
                f.setPointSize(points);
            QApplication::setFont(f);
            CkelvoApp app;
            CMainFrame* frame = start(app);
            QVERIFY(frame);
            QWidget* page = frame->view()->widget();
            QList<QWidget*> controls = page->findChildren<QWidget*>();
            controls << frame->view()->controls().dataType->view();
            for (QWidget* w : controls) {
                const bool list = w == controls.back();
                if (qobject_cast<QScrollBar*>(w) || (!list && !w->isVisibleTo(page)))
                    continue; // draws no text
                QString what = QStringLiteral("at %1 points:").arg(points);
                for (QObject* o = w; o && o != page; o = o->parent())
                    what += QStringLiteral(" %1 %2 <")
                                .arg(o->metaObject()->className(), o->objectName());
                QVERIFY2(w->font().pointSizeF() == form.pointSizeF(), qPrintable(what));
                QVERIFY2(w->font().family() == form.family(), qPrintable(what));
                if (auto* label = qobject_cast<QLabel*>(w))
                    QVERIFY2(w->fontMetrics().horizontalAdvance(label->text()) <= w->width(),
                             qPrintable(what));
                if (auto* box = qobject_cast<QGroupBox*>(w))
                    QVERIFY2(w->fontMetrics().horizontalAdvance(box->title()) < w->width() / 2,
                             qPrintable(what));
            }
            // The grids' rows are as tall as the form's font needs.
            const FormControls& c = frame->view()->controls();
            for (CListCtrlEdit* grid : {c.list1, c.list2, c.listResult}) {
                ViewFixture::setGrid(grid, {{"1"}, {"2"}});
                QVERIFY2(
                    grid->rowHeight(1) == QFontMetrics(form).height() + 6,
                    qPrintable(QString("%1 px at %2 points").arg(grid->rowHeight(1)).arg(points)));
            }
            const QImage image = page->grab().toImage();
            if (first.isNull()) {
                first = image;
                // Kept for the comparison across desktops (test_desktop_same_pixels).
                const QString keep = QString::fromLocal8Bit(qgetenv("KELVO_FORM_PICTURE"));
                if (!keep.isEmpty())
                    QVERIFY(image.save(keep));
            } else
                QVERIFY2(image == first, qPrintable(QString("%1 points").arg(points)));
            frame->close();
            app.ExitInstance();
        }
        QApplication::setFont(desktop);
    }

    // The 计算过程 panel in the form's font, its controls and its page alike,
    // and each line of its page, the notice included, readable under the
    // platform's colours.
    void panelReadableInTheFormFont()
    {
        CkelvoApp app;
        CMainFrame* frame = start(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        ViewFixture::setGrid(c.list1, {{"0.1", "0.3"}, {"0.3", "0.9"}});
        CWorkingPanel* panel = openedPanel(frame);
        QVERIFY(panel);
        PageWatch watch(panel);
        c.inverse->click();
        QTRY_VERIFY(watch.in() && watch.text().contains("奇异"));
        const QFont form = DialogUnits::font();
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (qobject_cast<QScrollBar*>(w) || !w->isVisibleTo(panel))
                continue;
            const QString what =
                QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
            QVERIFY2(w->font().pointSizeF() == form.pointSizeF(), qPrintable(what));
            QVERIFY2(w->font().family() == form.family(), qPrintable(what));
        }
        auto* page = panel->findChild<QTextBrowser*>("workingPage");
        QVERIFY(page);
        QCOMPARE(page->document()->defaultFont().family(), form.family());
        QAbstractTextDocumentLayout* layout = page->document()->documentLayout();
        int lines = 0;
        for (QTextBlock b = page->document()->begin(); b.isValid(); b = b.next()) {
            const QRect r = layout->blockBoundingRect(b).toRect();
            if (b.text().trimmed().isEmpty() || r.bottom() > page->viewport()->height())
                continue;
            const QImage image = seen(page->viewport(), r.intersected(page->viewport()->rect()));
            const double best = strongestContrast(image, commonest(image));
            QVERIFY2(best >= 4.5, qPrintable(QString("%1: %2 : 1").arg(b.text()).arg(best)));
            ++lines;
        }
        QVERIFY2(lines >= 2, qPrintable(watch.text())); // the title and the notice
        frame->close();
        app.ExitInstance();
    }

    // Every text stands out from its background by 4.5 : 1, every indicator
    // by 3 : 1, under the platform's own colours.
    void focusVisibleAtEveryStop();

    void readableUnderThePlatformTheme()
    {
        CkelvoApp app;
        CMainFrame* frame = start(app);
        QVERIFY(frame);
        const FormControls& c = frame->view()->controls();
        ViewFixture::setGrid(c.list1, {{"8", "8"}});
        const auto check = [](QWidget* w, QRect area, double least, const char* what) {
            const QImage image = seen(w, area);
            const double best = strongestContrast(image, commonest(image));
            QVERIFY2(best >= least, qPrintable(QString("%1: %2 : 1").arg(what).arg(best)));
        };
        const auto inner = [](QWidget* w) { return w->rect().adjusted(3, 3, -3, -3); };
        check(c.rows1, inner(c.rows1), 4.5, "size field");
        check(c.transpose, inner(c.transpose), 4.5, "button");
        check(c.dataType, inner(c.dataType), 4.5, "combo box");
        check(c.contact, c.contact->rect(), 4.5, "label");
        check(c.list1->viewport(), c.list1->GetSubItemRect(0, 1).adjusted(1, 1, -1, -1), 4.5,
              "cell");
        check(c.list1->horizontalHeader(),
              c.list1->horizontalHeader()->rect().adjusted(2, 2, -60, -2), 4.5, "heading");
        QWidget* box = c.list1->parentWidget()->findChild<QGroupBox*>();
        check(box, QRect(0, 0, 60, box->fontMetrics().height()), 4.5, "group caption");

        // Radio buttons: the unchecked ring against the form, and the checked
        // one's mark against the unchecked one's middle.
        for (QRadioButton* radio : {c.radio1, c.radio2}) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect indicator =
                radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
            const QImage around = seen(radio, radio->rect());
            const QColor form = commonest(around);
            const QImage ring = seen(radio, indicator);
            QVERIFY2(strongestContrast(ring, form) >= 3,
                     qPrintable(QString("ring: %1 : 1").arg(strongestContrast(ring, form))));
            QVERIFY2(strongestContrast(
                         seen(c.radio1, radio->rect().adjusted(indicator.right() + 2, 0, 0, 0)),
                         form) >= 4.5,
                     qPrintable(radio->text()));
        }
        QVERIFY(c.radio1->isChecked() && !c.radio2->isChecked());
        QStyleOptionButton option;
        option.initFrom(c.radio1);
        const QPoint middle =
            c.radio1->style()
                ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, c.radio1)
                .center();
        const QColor on = seen(c.radio1, QRect(middle, QSize(1, 1))).pixelColor(0, 0);
        const QColor off = seen(c.radio2, QRect(middle, QSize(1, 1))).pixelColor(0, 0);
        QVERIFY2(contrast(on, off) >= 3,
                 qPrintable(QString("check mark: %1 : 1").arg(contrast(on, off))));

        // The data type list, dropped, with its highlighted entry.
        QComboBox* combo = c.dataType;
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::qWait(20);
        for (int row : {0, 1}) {
            const QRect item = list->visualRect(list->model()->index(row, 0))
                                   .intersected(list->viewport()->rect())
                                   .adjusted(1, 1, -1, -1);
            const QImage image = list->viewport()->grab(item).toImage();
            const double text = strongestContrast(image, commonest(image));
            QVERIFY2(text >= 4.5, qPrintable(QString("list entry %1: %2 : 1").arg(row).arg(text)));
        }
        combo->hidePopup();
        frame->close();
    }
};

// Every stop of the Tab chain shows that it has the focus: its picture
// changes, and the change stands out by 3 : 1.
void DesktopTest::focusVisibleAtEveryStop()
{
    CkelvoApp app;
    CMainFrame* frame = start(app);
    QVERIFY(frame);
    QWidget* page = frame->view()->widget();
    const FormControls& c = frame->view()->controls();
    int stops = 0;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible())
            continue;
        ++stops;
        (w == c.colWidth ? c.rows1 : c.colWidth)->setFocus();
        QTRY_VERIFY(!w->hasFocus());
        const QImage before = seen(w, w->rect());
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        const QImage after = seen(w, w->rect());
        double strongest = 1;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                strongest = std::max(
                    strongest, contrast(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))));
        QVERIFY2(strongest >= 3,
                 qPrintable(QString("%1 %2: %3 : 1")
                                .arg(w->metaObject()->className(), w->accessibleName())
                                .arg(strongest)));
    }
    QCOMPARE(stops, 20);
    frame->close();
}

// The desktop's config folder (KELVO_DESKTOP) is copied into the temporary
// home before the application, and so its platform theme, starts; @CONFIG@
// in a file stands for that folder.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    useTemporaryHome(home);
    const QString config = home.path() + "/.config";
    const QString fixture = QString::fromLocal8Bit(qgetenv("KELVO_DESKTOP"));
    QDirIterator it(fixture, QDir::Files, QDirIterator::Subdirectories);
    while (!fixture.isEmpty() && it.hasNext()) {
        const QString from = it.next();
        const QString to = config + from.mid(fixture.size());
        QDir().mkpath(QFileInfo(to).path());
        QFile in(from), out(to);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            qFatal("cannot copy %s", qPrintable(from));
        out.write(in.readAll().replace("@CONFIG@", config.toUtf8()));
    }
    QApplication app(argc, argv);
    checkTemporaryHome(home);
    DialogGuard guard;
    DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktops.moc"
