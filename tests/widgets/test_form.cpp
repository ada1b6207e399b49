/*
 * Drives the matrix view the way a user does: a test types into the fields, clicks a button, then
 * looks at the grids, the values read from the fields and the message boxes collected in the
 * fixture. Slots ending in _data supply rows, and QTest runs the slot of the same name once per
 * row. Each run builds its own ViewFixture, so no text, grid or recorded box carries over. Within
 * one run the boxes add up, which is why counts are compared after the last click. The final test
 * shows a real modal box instead of a recorded one.
 */
#include "testmain.h"

// Blank grids, the data exchange, the result writer and the data type.
class FormTest : public QObject
{
    Q_OBJECT

private slots:
    // Both limits, 1 and 10, are accepted. Each refused row breaks one field only and keeps the
    // other at 3, so a failure points at the field whose check changed.
    void blankGrid_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<bool>("refused");
        QTest::newRow("10x10") << "10"
                               << "10" << false;
        QTest::newRow("2x3") << "2"
                             << "3" << false;
        QTest::newRow("1x1") << "1"
                             << "1" << false;
        QTest::newRow("rows0") << "0"
                               << "3" << true;
        QTest::newRow("rows11") << "11"
                                << "3" << true;
        QTest::newRow("cols0") << "3"
                               << "0" << true;
        QTest::newRow("cols11") << "3"
                                << "11" << true;
        // "-2" is a valid integer, so it gets through the data exchange and must be stopped by the
        // range check, with the range message.
        QTest::newRow("negative") << "-2"
                                  << "3" << true;
    }
    void blankGrid()
    {
        QFETCH(QString, rows);
        QFETCH(QString, cols);
        QFETCH(bool, refused);
        ViewFixture f;
        // The single "7" tells a refusal from a rebuild: it survives the first, while a fresh 1x1
        // grid would read "0".
        ViewFixture::setGrid(f.view->controls().list2, {{"7"}});
        f.field(IDC_ROWS2)->setText(rows);
        f.field(IDC_COLS2)->setText(cols);
        f.click(IDC_GEN2);
        CListCtrl* grid = f.view->controls().list2;
        if (refused) {
            QCOMPARE(f.boxes.size(), size_t(1));
            QCOMPARE(f.boxes[0].text, "请输入1到10范围内的行列数");
            QCOMPARE(f.boxes[0].caption, "错误提示");
            QCOMPARE(f.boxes[0].icon, QMessageBox::Information);
            QCOMPARE(ViewFixture::texts(grid), (Rows{{"7"}}));
            return;
        }
        QVERIFY(f.boxes.empty());
        const int r = rows.toInt(), c = cols.toInt();
        QCOMPARE(grid->GetItemCount(), r);
        QCOMPARE(grid->GetColumnCount(), c);
        QStringList numbers;
        for (int i = 1; i <= c; ++i)
            numbers << QString::number(i);
        QCOMPARE(ViewFixture::headings(grid), numbers);
        // Only the first column is filled: 2x3 gives {"0", "", ""} twice.
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                QCOMPARE(grid->GetItemText(i, j), j == 0 ? "0" : "");
        // The width field is not touched here, so 50 is the width the view starts with.
        QCOMPARE(grid->columnWidth(0), 50);
        // The fields keep what the user typed; operand 1 is untouched.
        QCOMPARE(f.field(IDC_ROWS2)->text(), rows);
        QCOMPARE(f.view->controls().list1->GetItemCount(), 0);
    }

    // A leading integer is enough and the rest of the text is ignored: "3.5" reads as 3, without
    // rounding. A leading space or sign is accepted.
    void dataExchangeReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("trailing letters") << "12abc" << 12;
        QTest::newRow("decimal") << "3.5" << 3;
        QTest::newRow("space minus") << " -4" << -4;
        QTest::newRow("plus") << "+6" << 6;
    }
    void dataExchangeReading()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        ViewFixture f;
        f.field(IDC_ROWS1)->setText(text);
        QVERIFY(f.view->UpdateData(true));
        QVERIFY(f.boxes.empty());
        QCOMPARE(f.fieldRead(IDC_ROWS1), value);
    }

    // Reading stops at the first bad field, in the order 1003, 1012, 1011,
    // 1002, 1010: later members keep their values.
    void dataExchangeFailureOrder()
    {
        ViewFixture f;
        // A widget can only hold the focus in a shown window, and the focus is checked below.
        f.show();
        f.field(IDC_COLS1)->setText("4");
        f.field(IDC_COLS2)->setText("5");
        // The bad field is third in the reading order, so 4 and 5 arrive while 7 and 90 must not,
        // although both are valid.
        f.field(IDC_ROWS2)->setText("abc");
        f.field(IDC_ROWS1)->setText("7");
        f.field(IDC_COLWIDTH)->setText("90");
        QVERIFY(!f.view->UpdateData(true));
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, "请输入一个整数。");
        QCOMPARE(f.boxes[0].caption, "kelvo");
        QCOMPARE(f.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(f.field(IDC_ROWS2)->hasFocus());
        QCOMPARE(f.field(IDC_ROWS2)->selectedText(), "abc");
        // What was read before the bad field, and nothing after it.
        QCOMPARE(f.fieldRead(IDC_COLS1), 4);
        QCOMPARE(f.fieldRead(IDC_COLS2), 5);
        QCOMPARE(f.fieldRead(IDC_ROWS2), 0);
        QCOMPARE(f.fieldRead(IDC_ROWS1), 0);
        QCOMPARE(f.fieldRead(IDC_COLWIDTH), 0);
        // Out of the int range is no integer either.
        f.field(IDC_ROWS1)->setText("7");
        f.field(IDC_COLWIDTH)->setText("90");
        // One more than the largest 32-bit int, 2147483647.
        f.field(IDC_ROWS2)->setText("2147483648");
        QVERIFY(!f.view->UpdateData(true));
        // Mending this one field is enough for the whole transfer, so the 90 waiting in the width
        // field is read at last.
        f.field(IDC_ROWS2)->setText("2");
        QVERIFY(f.view->UpdateData(true));
        QCOMPARE(f.fieldRead(IDC_COLWIDTH), 90);
        // Writing puts every member back as "%d".
        f.field(IDC_ROWS1)->setText(" -12abc");
        QVERIFY(f.view->UpdateData(true));
        // The text is made from the stored number, so the space and the letters are gone.
        f.view->UpdateData(false);
        QCOMPARE(f.field(IDC_ROWS1)->text(), "-12");
    }

    // A typo in a size field shows the message and keeps the operand typed by
    // hand, instead of rebuilding it blank from the sizes read before.
    void badSizeFieldKeepsTheOperand_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("button");
        // QTest wants the streamed type to match the column's, hence the casts to int.
        QTest::newRow("rows 1") << int(IDC_ROWS1) << int(IDC_GEN1);
        QTest::newRow("columns 1") << int(IDC_COLS1) << int(IDC_GEN1);
        QTest::newRow("rows 2") << int(IDC_ROWS2) << int(IDC_GEN2);
        QTest::newRow("columns 2") << int(IDC_COLS2) << int(IDC_GEN2);
    }
    void badSizeFieldKeepsTheOperand()
    {
        QFETCH(int, field);
        QFETCH(int, button);
        ViewFixture f;
        CListCtrlEdit* grid =
            button == IDC_GEN1 ? f.view->controls().list1 : f.view->controls().list2;
        // All four sizes start valid, so the only message can come from the field spoiled later.
        for (int id : {IDC_ROWS1, IDC_COLS1, IDC_ROWS2, IDC_COLS2})
            f.field(id)->setText("2");
        f.click(button);
        // A blank 2x2 grid has "" in this cell, so a rebuild would lose the 7.
        grid->SetItemText(1, 1, "7");
        const Rows typed = ViewFixture::texts(grid);
        QCOMPARE(typed, (Rows{{"0", ""}, {"0", "7"}}));
        f.field(field)->setText("abc");
        f.click(button);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, "请输入一个整数。");
        QCOMPARE(ViewFixture::texts(grid), typed);
    }

    // An empty width field fails every transfer after the four sizes; the
    // command still builds its grid with the width last read.
    void emptyWidthFieldStillBuilds()
    {
        ViewFixture f;
        f.field(IDC_COLWIDTH)->setText("");
        f.field(IDC_ROWS1)->setText("2");
        f.field(IDC_COLS1)->setText("2");
        f.click(IDC_GEN1);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, "请输入一个整数。");
        QCOMPARE(f.view->controls().list1->GetItemCount(), 2);
        // The width was never read successfully in this fixture, so the value last read is 0, not
        // the 50 of an untouched field.
        QCOMPARE(f.view->controls().list1->columnWidth(0), 0);
    }

    void resultTexts_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QStringList>("texts");
        // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2. 3e10 does not fit an int
        // and shows as the smallest one.
        QTest::newRow("integer") << 1 << QStringList{"2", "-2", "0", "-2147483648", "0", "0"};
        // One decimal, rounded: 0.999 gives "1.0", and -0.04 keeps its sign as "-0.0".
        QTest::newRow("decimal") << 2 << QStringList{"2.9",           "-2.9", "1.0",
                                                     "30000000000.0", "-0.0", "0.3"};
    }
    void resultTexts()
    {
        QFETCH(int, dataType);
        QFETCH(QStringList, texts);
        ViewFixture f;
        f.chooseDataType(dataType);
        double row0[] = {2.9, -2.9, 0.999};
        double row1[] = {3e10, -0.04, 1.0 / 3};
        // ShowResult takes an array of row pointers, here two rows of three values.
        double* buffer[] = {row0, row1};
        f.view->ShowResult(buffer, 2, 3);
        const Rows shown = ViewFixture::texts(f.view->controls().listResult);
        QCOMPARE(shown, (Rows{{texts[0], texts[1], texts[2]}, {texts[3], texts[4], texts[5]}}));
        QCOMPARE(ViewFixture::headings(f.view->controls().listResult),
                 (QStringList{"1", "2", "3"}));
        // Nothing to show leaves the grid as it was.
        f.view->ShowResult(buffer, 0, 3);
        f.view->ShowResult(buffer, 2, 0);
        f.view->ShowResult(nullptr, 2, 3);
        // One comparison covers the three calls above: no rows, no columns, no buffer.
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), shown);
    }

    // The width field is read when a grid is built: a new result takes the
    // new width, the operands keep theirs until rebuilt.
    void columnWidthFollowsField()
    {
        ViewFixture f;
        f.field(IDC_ROWS1)->setText("1");
        f.field(IDC_COLS1)->setText("2");
        f.click(IDC_GEN1);
        f.field(IDC_COLWIDTH)->setText("80");
        // The command reads the width field again, so the result gets 80 while operand 1 keeps the
        // 50 it was built with.
        f.click(IDC_TRANSPOSE);
        QCOMPARE(f.view->controls().listResult->columnWidth(0), 80);
        QCOMPARE(f.view->controls().list1->columnWidth(0), 50);
    }

    void dataTypeChangesOnlyLaterResults()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"0.5"}});
        f.click(IDC_TRANSPOSE);
        QCOMPARE(f.view->controls().listResult->GetItemText(0, 0), "0");
        f.combo()->setCurrentIndex(1);
        f.view->OnCbnSelchangeDataType();
        // The result on show is not redrawn; the new type counts from the next command.
        QCOMPARE(f.view->controls().listResult->GetItemText(0, 0), "0");
        f.click(IDC_TRANSPOSE);
        QCOMPARE(f.view->controls().listResult->GetItemText(0, 0), "0.5");
        // No selection keeps the data type.
        f.combo()->setCurrentIndex(-1);
        f.view->OnCbnSelchangeDataType();
        QCOMPARE(f.dataTypeShown(), 2);
    }

    // One real box, shown and closed: the recording hook is not the only path.
    void realMessageBox()
    {
        ViewFixture f(CkelvoView::Options(), true);
        QString seenText, seenTitle;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // Must be queued before the click: the modal box blocks the click in its own event loop,
        // and the timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            // Closes the box, which lets the blocked click return.
            box->button(QMessageBox::Ok)->click();
        });
        f.field(IDC_ROWS1)->setText("0");
        f.click(IDC_GEN1);
        QCOMPARE(seenText, "请输入1到10范围内的行列数");
        QCOMPARE(seenTitle, "错误提示");
        QCOMPARE(seenIcon, QMessageBox::Information);
        QVERIFY(unexpectedDialogs().isEmpty());
    }
};

// The .moc include below has to stay, because the Q_OBJECT class is defined in a .cpp file.
KELVO_TEST_MAIN(FormTest)
#include "test_form.moc"
