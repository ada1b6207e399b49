/*
 * Clicks the form's matrix buttons on prepared grids and checks what comes of it: a new result,
 * one message with the old result kept, or silence. In the table-driven tests a slot ending in
 * _data lists the cases, and the slot without that ending runs once for each with a fresh
 * ViewFixture. The size checks put a marker in the result grid before the click, and expectOutcome
 * compares against it to tell whether anything was written. The other tests fix exact numbers,
 * down to the last bit for the inverse, and how the operand is picked and read.
 */
#include "testmain.h"

#include <cstring>

namespace {

// With no rows nothing is left to tell the number of columns, so the size checks hand that number
// to setGrid as well.
Rows filled(int rows, int cols, const QString& value = "1")
{
    return Rows(rows, std::vector<QString>(cols, value));
}

} // namespace

// The single- and two-matrix commands: their size checks, messages and answers.
class CommandsTest : public QObject
{
    Q_OBJECT

    static const Rows& previous()
    {
        // A word that no calculation gives, so any write to the result grid shows up as a
        // difference.
        static const Rows r{{"keep"}};
        return r;
    }

    // "result": a new result of the given size (columns x rows), no box;
    // "": nothing at all; otherwise that one message, the result kept.
    static void expectOutcome(const ViewFixture& f, const QString& message, QSize result)
    {
        // A failed check returns from this helper and not from the test that called it, so the
        // call has to be the last step of a test.
        const Rows shown = ViewFixture::texts(f.view->controls().listResult);
        if (message == "result") {
            QVERIFY(f.boxes.empty());
            QVERIFY(shown != previous());
            // QSize is width first: rows are compared with the height, columns with the width.
            QCOMPARE(f.view->controls().listResult->GetItemCount(), result.height());
            QCOMPARE(f.view->controls().listResult->GetColumnCount(), result.width());
            return;
        }
        QCOMPARE(shown, previous());
        if (message.isEmpty()) {
            QVERIFY(f.boxes.empty());
            return;
        }
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, message);
        // This start marks the determinant's answer, the one message that is not an error. The
        // refusal 矩阵代数和为0 has no 的 and so counts as an error.
        const bool info = message.startsWith("矩阵的代数和");
        QCOMPARE(f.boxes[0].caption, info ? "信息提示" : "错误提示");
        QCOMPARE(f.boxes[0].icon, info ? QMessageBox::Information : QMessageBox::Critical);
    }

private slots:
    void singleMatrixSizeChecks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message"); // "" silent, "result" writes a result
        const QString transpose = "矩阵不能作转置运算";
        struct Size
        {
            const char* name;
            int r, c;
        };
        // Around both limits: below 1, exactly 1, not square either way, the largest size allowed
        // and one beyond it.
        const Size sizes[] = {{"empty", 0, 0}, {"1x1", 1, 1},     {"1x3", 1, 3},    {"2x3", 2, 3},
                              {"3x2", 3, 2},   {"10x10", 10, 10}, {"11x11", 11, 11}};
        for (const Size& s : sizes) {
            // Transpose and inverse take 1 to 10 rows and columns, determinant and adjugate 2 to
            // 10. So for 1x3 the transpose is written and the inverse complains about the shape,
            // while the other two stay silent.
            const bool inOne = s.r >= 1 && s.r <= 10 && s.c >= 1 && s.c <= 10;
            const bool inTwo = s.r >= 2 && s.r <= 10 && s.c >= 2 && s.c <= 10;
            const bool square = s.r == s.c;
            // Transpose is the one command here that reports a size out of range; for 0x0 and
            // 11x11 the others do nothing.
            QTest::addRow("transpose %s", s.name)
                << s.r << s.c << int(IDC_TRANSPOSE) << (inOne ? "result" : transpose);
            // The range is checked before the shape: 1x3 is not square either, yet it gets no
            // message. The answer is 0 because all rows are equal, and it has no decimals because
            // the data type is still integer.
            QTest::addRow("determinant %s", s.name) << s.r << s.c << int(IDC_DETERMINANT)
                                                    << (!inTwo   ? ""
                                                        : square ? "矩阵的代数和：0"
                                                                 : "矩阵不是方阵，不能计算代数和");
            // A determinant of 0 does not stop the adjugate, so the square matrices of ones still
            // get a result.
            QTest::addRow("adjugate %s", s.name) << s.r << s.c << int(IDC_ADJUGATE)
                                                 << (!inTwo   ? ""
                                                     : square ? "result"
                                                              : "矩阵不是方阵，不能计算伴随矩阵");
            // Every square operand here is singular, the 1x1 because its cell holds 0, so the
            // inverse never writes a result in this table.
            QTest::addRow("inverse %s", s.name) << s.r << s.c << int(IDC_INVERSE)
                                                << (!inOne ? ""
                                                    : square ? "矩阵代数和为0，不能作求逆运算"
                                                             : "矩阵不是方阵，不能作求逆运算");
        }
    }
    void singleMatrixSizeChecks()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, button);
        QFETCH(QString, message);
        ViewFixture f;
        // All ones: square operands of size 2 and more are singular; 1 x 1 is not.
        ViewFixture::setGrid(f.view->controls().list1,
                             filled(rows, cols, rows == 1 && cols == 1 ? "0" : "1"), cols);
        ViewFixture::setGrid(f.view->controls().listResult, previous());
        f.click(button);
        // Transposing swaps the sides: a 2x3 operand must give 3 rows and 2 columns, which is
        // QSize(2, 3).
        const bool transposed = button == IDC_TRANSPOSE;
        expectOutcome(f, message, transposed ? QSize(rows, cols) : QSize(cols, rows));
    }

    void determinantMessage_data()
    {
        QTest::addColumn<Rows>("m");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << Rows{{"1", "2"}, {"3", "4"}} << 1 << "矩阵的代数和：-2";
        QTest::newRow("decimal") << Rows{{"1", "2"}, {"3", "4"}} << 2 << "矩阵的代数和：-2.00";
        // The integer type cuts the fraction off towards zero: 2.9 gives 2 and -2.9 gives -2,
        // neither rounded nor taken down to -3.
        QTest::newRow("2.9") << Rows{{"2.9", "0"}, {"0", "1"}} << 1 << "矩阵的代数和：2";
        QTest::newRow("-2.9") << Rows{{"-2.9", "0"}, {"0", "1"}} << 1 << "矩阵的代数和：-2";
        // 3e10 does not fit a 32-bit int; the text expected is the lowest int value.
        QTest::newRow("3e10") << Rows{{"3e10", "0"}, {"0", "1"}} << 1
                              << "矩阵的代数和：-2147483648";
        // Rounded to two decimals nothing is left of -0.004 but its sign, and the sign stays. The
        // true zero of the next row, 0*1 - 0*5, must show none.
        QTest::newRow("-0.004") << Rows{{"-0.004", "0"}, {"0", "1"}} << 2 << "矩阵的代数和：-0.00";
        QTest::newRow("zero row") << Rows{{"0", "0"}, {"5", "1"}} << 2 << "矩阵的代数和：0.00";
    }
    void determinantMessage()
    {
        QFETCH(Rows, m);
        QFETCH(int, dataType);
        QFETCH(QString, text);
        ViewFixture f;
        f.chooseDataType(dataType);
        ViewFixture::setGrid(f.view->controls().list1, m);
        // The determinant answers in a box alone, so the marker must still be in the result grid
        // afterwards.
        ViewFixture::setGrid(f.view->controls().listResult, previous());
        f.click(IDC_DETERMINANT);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, text);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), previous());
    }

    void answers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<Rows>("a");
        QTest::addColumn<Rows>("b");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<Rows>("result");
        // The determinant is 1*(0 - 24) - 2*(0 - 20) + 3*(0 - 5) = 1, so inverse and adjugate are
        // the same matrix and share one expected value.
        const Rows three{{"1", "2", "3"}, {"0", "1", "4"}, {"5", "6", "0"}};
        const Rows threeInverse{{"-24", "18", "5"}, {"20", "-15", "-4"}, {"-5", "4", "1"}};
        QTest::newRow("inverse 3x3") << int(IDC_INVERSE) << three << Rows{} << 1 << threeInverse;
        QTest::newRow("adjugate 3x3") << int(IDC_ADJUGATE) << three << Rows{} << 1 << threeInverse;
        // The adjugate is {1, 0}, {0, 49}. In doubles 49 * (1/49) falls just short of 1, so the
        // integer type cuts it to 0, where a plain division 49/49 would give 1.
        QTest::newRow("inverse 49 integer") << int(IDC_INVERSE) << Rows{{"49", "0"}, {"0", "1"}}
                                            << Rows{} << 1 << Rows{{"0", "0"}, {"0", "0"}};
        // The same products rounded to one decimal: the last one reaches 1.0, and the zeros off
        // the diagonal keep the minus sign the adjugate gives them.
        QTest::newRow("inverse 49 decimal")
            << int(IDC_INVERSE) << Rows{{"49", "0"}, {"0", "1"}} << Rows{} << 2
            << Rows{{"0.0", "-0.0"}, {"-0.0", "1.0"}};
        // 1/4 is 0.25, exact in binary and halfway between two decimals; the tie goes to the even
        // digit, so 0.2 and not 0.3.
        QTest::newRow("inverse 1x1")
            << int(IDC_INVERSE) << Rows{{"4"}} << Rows{} << 2 << Rows{{"0.2"}};
        QTest::newRow("transpose 2x3")
            << int(IDC_TRANSPOSE) << Rows{{"1", "2", "3"}, {"4", "5", "6"}} << Rows{} << 1
            << Rows{{"1", "4"}, {"2", "5"}, {"3", "6"}};
        QTest::newRow("sum 0.1+0.2 decimal")
            << int(IDC_ADD) << Rows{{"0.1"}} << Rows{{"0.2"}} << 2 << Rows{{"0.3"}};
        QTest::newRow("sum 0.1+0.2 integer")
            << int(IDC_ADD) << Rows{{"0.1"}} << Rows{{"0.2"}} << 1 << Rows{{"0"}};
        // A cell is read as far as it is a number: abc and the empty cell count as 0, 2.5x as 2.5,
        // so the last row is 4 + 0, 5 + 0 and 6 + 2.5.
        QTest::newRow("sum 2x3") << int(IDC_ADD) << Rows{{"1", "2", "3"}, {"4", "5", "6"}}
                                 << Rows{{"1", "1", "1"}, {"abc", "", "2.5x"}} << 2
                                 << Rows{{"2.0", "3.0", "4.0"}, {"4.0", "5.0", "8.5"}};
        QTest::newRow("product 2x2")
            << int(IDC_MULTIPLY) << Rows{{"1", "2"}, {"3", "4"}} << Rows{{"5", "6"}, {"7", "8"}}
            << 1 << Rows{{"19", "22"}, {"43", "50"}};
        // The same matrices the other way round. The first element is 5*1 + 6*3 = 23 here and 1*5
        // + 2*7 = 19 above, so mixing up the operands would show.
        QTest::newRow("product swapped")
            << int(IDC_MULTIPLY) << Rows{{"5", "6"}, {"7", "8"}} << Rows{{"1", "2"}, {"3", "4"}}
            << 1 << Rows{{"23", "34"}, {"31", "46"}};
        QTest::newRow("product 1x3 3x1") << int(IDC_MULTIPLY) << Rows{{"1", "2", "3"}}
                                         << Rows{{"4"}, {"5"}, {"6"}} << 1 << Rows{{"32"}};
        QTest::newRow("product 2x3 3x2")
            << int(IDC_MULTIPLY) << Rows{{"1", "2", "3"}, {"4", "5", "6"}}
            << Rows{{"1", "0"}, {"0", "1"}, {"1", "1"}} << 1 << Rows{{"4", "5"}, {"10", "11"}};
    }
    void answers()
    {
        QFETCH(int, button);
        QFETCH(Rows, a);
        QFETCH(Rows, b);
        QFETCH(int, dataType);
        QFETCH(Rows, result);
        ViewFixture f;
        f.chooseDataType(dataType);
        ViewFixture::setGrid(f.view->controls().list1, a);
        // For the single-matrix buttons b is empty; they work on operand 1, which is chosen at the
        // start.
        ViewFixture::setGrid(f.view->controls().list2, b);
        f.click(button);
        QVERIFY(f.boxes.empty());
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), result);
    }

    // The exact bits of an inverse: 6 * 0.1 and -7 * 0.1, not 0.6 and -0.7.
    // Each element of the adjugate is multiplied by 1/det, not divided by
    // det: 6 * 0.1 and -7 * 0.1 end in ...01, where 6 / 10 and -7 / 10 do not.
    void inverseMultipliesByReciprocal()
    {
        ViewFixture f;
        CMatrix m;
        // The adjugate is {6, -7}, {-2, 4} and the determinant 4*6 - 7*2 = 10. Both buffers are
        // built on m, so m is declared before them and outlives them.
        MatrixBuffer src(m, {{4, 7}, {2, 6}}), adj(m, 2, 2);
        const double det = m.DeterminantAndAdjugate(src.get(), 2, adj.get());
        const double r = 1.0 / det;
        QVERIFY(sameBits(adj.get()[0][0] * r, 0.6000000000000001));
        QVERIFY(sameBits(adj.get()[0][1] * r, -0.7000000000000001));
        // Shows that the two ways really differ for this matrix; without that the checks above
        // would prove nothing about the reciprocal.
        QVERIFY(!sameBits(adj.get()[0][0] / det, 0.6000000000000001));

        // Through the form the answer has one decimal, too coarse for the last bit, so this part
        // confirms the values and the bits are checked above.
        ViewFixture::setGrid(f.view->controls().list1, {{"4", "7"}, {"2", "6"}});
        f.chooseDataType(2);
        f.click(IDC_INVERSE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult),
                 (Rows{{"0.6", "-0.7"}, {"-0.2", "0.4"}}));
    }

    void twoMatrixSizeChecks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QSize>("one"); // rows x cols as height x width
        QTest::addColumn<QSize>("two");
        QTest::addColumn<QString>("message"); // "" silent, "result" writes
        const QString sum = "两个矩阵的行列数不一致", prod = "矩阵1的列数与矩阵2的行数不一致";
        // QSize(3, 2) means 2 rows and 3 columns. A sum needs equal sizes; a product needs as many
        // columns in the first as rows in the second, here 3 and 3.
        QTest::newRow("sum 2x3 3x2") << int(IDC_ADD) << QSize(3, 2) << QSize(2, 3) << sum;
        QTest::newRow("product 2x3 3x2")
            << int(IDC_MULTIPLY) << QSize(3, 2) << QSize(2, 3) << "result";
        QTest::newRow("sum 2x3 2x3") << int(IDC_ADD) << QSize(3, 2) << QSize(3, 2) << "result";
        QTest::newRow("product 2x3 2x3") << int(IDC_MULTIPLY) << QSize(3, 2) << QSize(3, 2) << prod;
        // An empty operand is passed over in silence before the sizes are compared, although 0x0
        // and 2x3 do not match.
        QTest::newRow("sum empty one") << int(IDC_ADD) << QSize(0, 0) << QSize(3, 2) << "";
        QTest::newRow("product empty two") << int(IDC_MULTIPLY) << QSize(3, 2) << QSize(0, 0) << "";
        // The sizes match, but 11 is beyond the limit of 10, so nothing is written and nothing
        // said.
        QTest::newRow("sum 11 rows") << int(IDC_ADD) << QSize(1, 11) << QSize(1, 11) << "";
        QTest::newRow("product 11 cols two")
            << int(IDC_MULTIPLY) << QSize(2, 2) << QSize(11, 2) << "";
        // Operand 2 with rows but no columns passes the size checks.
        QTest::newRow("sum no columns") << int(IDC_ADD) << QSize(2, 2) << QSize(0, 2) << sum;
        // 2 columns against 2 rows match, so there is no message, but without columns there is no
        // result to write either.
        QTest::newRow("product no columns")
            << int(IDC_MULTIPLY) << QSize(2, 2) << QSize(0, 2) << "";
    }
    void twoMatrixSizeChecks()
    {
        QFETCH(int, button);
        QFETCH(QSize, one);
        QFETCH(QSize, two);
        QFETCH(QString, message);
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, filled(one.height(), one.width()),
                             one.width());
        ViewFixture::setGrid(f.view->controls().list2, filled(two.height(), two.width()),
                             two.width());
        ViewFixture::setGrid(f.view->controls().listResult, previous());
        f.click(button);
        // A product has the rows of the first and the columns of the second: 2x3 times 3x2 gives
        // 2x2. For a sum both sizes are equal, so the same formula holds.
        expectOutcome(f, message, QSize(two.width(), one.height()));
    }

    void selectedOperand()
    {
        ViewFixture f;
        // The operands differ in shape, so the result tells which one was used: one row of three
        // from grid 2, two rows of one from grid 1.
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}});
        ViewFixture::setGrid(f.view->controls().list2, {{"3"}, {"4"}, {"5"}});
        QTest::mouseClick(f.button(IDC_RADIO2), Qt::LeftButton);
        f.click(IDC_TRANSPOSE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), (Rows{{"3", "4", "5"}}));
        QTest::mouseClick(f.button(IDC_RADIO1), Qt::LeftButton);
        QCOMPARE(f.operandChosen(), 1);
        QVERIFY(!f.button(IDC_RADIO2)->isChecked());
        f.click(IDC_TRANSPOSE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), (Rows{{"1"}, {"2"}}));
    }

    // A value typed into a cell and still open in its editor is the value computed.
    void openEditIsCommittedFirst()
    {
        ViewFixture f;
        f.show();
        CListCtrlEdit* grid = f.view->controls().list1;
        ViewFixture::setGrid(grid, {{"1", "3.5"}});
        const QPoint p = grid->GetSubItemRect(0, 1).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
        // The editor must be open before keys are sent to it.
        QVERIFY(grid->isEditing());
        // The 7 has to replace the old 3.5, not join it.
        QTest::keyClicks(editorOf(grid), "7");
        f.click(IDC_TRANSPOSE);
        QCOMPARE(ViewFixture::texts(f.view->controls().listResult), (Rows{{"1"}, {"7"}}));
        // The commit goes into the operand grid itself, not just into the calculation.
        QCOMPARE(grid->GetItemText(0, 1), "7");
    }
};

KELVO_TEST_MAIN(CommandsTest)
#include "test_commands.moc"
