// The commands of 更多运算 through the view: each result cell keeps the
// nearest double to the exact value of the operands as written (0.1 is
// 1/10, so 3 × 0.1 is the double 0.3, not 0.30000000000000004); refusals
// and 参数 errors say so and change nothing.

#include "numbertext.h"
#include "outcome.h"
#include "testmain.h"

#include <QClipboard>
#include <QMenu>
#include <tuple>

using Doubles = QList<QList<double>>;
Q_DECLARE_METATYPE(Doubles)

class MoreTest : public QObject
{
    Q_OBJECT

    static Doubles kept(const CListCtrl* grid)
    {
        Doubles out;
        for (int r = 0; r < grid->GetItemCount(); ++r) {
            out.append(QList<double>());
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                const CListCtrl::CellValue* v = grid->GetItemValue(r, c);
                out.last().append(v ? kelvo::ReadShortestText(v->full.toStdString()) : NAN);
            }
        }
        return out;
    }
    static bool sameBits(const Doubles& a, const Doubles& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype r = 0; r < a.size(); ++r) {
            if (a[r].size() != b[r].size())
                return false;
            for (qsizetype c = 0; c < a[r].size(); ++c)
                if (!::sameBits(a[r][c], b[r][c]))
                    return false;
        }
        return true;
    }
    static QString show(const Doubles& d)
    {
        QStringList rows;
        for (const auto& r : d) {
            QStringList cells;
            for (double x : r)
                cells << QString::fromStdString(kelvo::ShortestText(x));
            rows << cells.join(' ');
        }
        return rows.join(" | ");
    }

private slots:
    void nearestDoubles_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Rows>("first");
        QTest::addColumn<Rows>("second");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<Doubles>("expected");
        using M = MoreCommand;
        QTest::newRow("subtract") << int(M::Subtract) << Rows{{"0.3", "1"}} << Rows{{"0.1", "-2"}}
                                  << "" << Doubles{{0.2, 3}};
        QTest::newRow("scale by 0.1")
            << int(M::Scale) << Rows{{"3", "-7"}} << Rows{} << "0.1" << Doubles{{0.3, -0.7}};
        QTest::newRow("power 2") << int(M::Power) << Rows{{"0.1", "0"}, {"0", "0.3"}} << Rows{}
                                 << "2" << Doubles{{0.01, 0}, {0, 0.09}};
        QTest::newRow("power 0") << int(M::Power) << Rows{{"5", "1"}, {"2", "3"}} << Rows{} << "0"
                                 << Doubles{{1, 0}, {0, 1}};
        QTest::newRow("power -1") << int(M::Power) << Rows{{"4", "7"}, {"2", "6"}} << Rows{} << "-1"
                                  << Doubles{{0.6, -0.7}, {-0.2, 0.4}};
        QTest::newRow("rref") << int(M::Rref) << Rows{{"1", "2", "3"}, {"2", "4", "7"}} << Rows{}
                              << "" << Doubles{{1, 2, 0}, {0, 0, 1}};
        QTest::newRow("solve, one") << int(M::Solve) << Rows{{"2", "0"}, {"0", "0.3"}}
                                    << Rows{{"1"}, {"0.1"}} << "" << Doubles{{0.5}, {1.0 / 3}};
        QTest::newRow("solve, many: free unknowns 0")
            << int(M::Solve) << Rows{{"1", "1"}, {"2", "2"}} << Rows{{"3"}, {"6"}} << ""
            << Doubles{{3}, {0}};
        QTest::newRow("null space") << int(M::NullSpace) << Rows{{"1", "2"}, {"2", "4"}} << Rows{}
                                    << "" << Doubles{{-2}, {1}};
        QTest::newRow("characteristic polynomial")
            << int(M::CharPoly) << Rows{{"1", "2"}, {"3", "4"}} << Rows{} << ""
            << Doubles{{1, -5, -2}};
        QTest::newRow("eigenvalues, complex")
            << int(M::Eigenvalues) << Rows{{"0", "-1"}, {"1", "0"}} << Rows{} << ""
            << Doubles{{0, -1}, {0, 1}};
        // Cells and 参数 read alike, as written: 1e-401 is 10^-401 (no double),
        // d exponents and leading zeros in 参数.
        QTest::newRow("a cell of 1e-401 times 1d100")
            << int(M::Scale) << Rows{{"1e-401", "-2.5D-350"}} << Rows{} << "1d100"
            << Doubles{{1e-301, -2.5e-250}};
        // Fractions as typed: 参数 1/3 and 4/2, a cell of 1/3.
        QTest::newRow("scale by 1/3")
            << int(M::Scale) << Rows{{"3", "1"}} << Rows{} << "1/3" << Doubles{{1, 1.0 / 3}};
        QTest::newRow("power of a cell 1/3")
            << int(M::Power) << Rows{{"1/3"}} << Rows{} << "2" << Doubles{{1.0 / 9}};
        QTest::newRow("n = 4/2") << int(M::Power) << Rows{{"-2/7"}} << Rows{} << "4/2"
                                 << Doubles{{4.0 / 49}};
        QTest::newRow("n = 007") << int(M::Power) << Rows{{"2"}} << Rows{} << "007"
                                 << Doubles{{128}};
        QTest::newRow("n = 1e1") << int(M::Power) << Rows{{"0.5"}} << Rows{} << " 1e1 "
                                 << Doubles{{0.0009765625}};
        // 1 ± 1e-300 i: the real part exactly 1, each part its nearest double.
        QTest::newRow("eigenvalues at 1e-300")
            << int(M::Eigenvalues) << Rows{{"1", "1e-300"}, {"-1e-300", "1"}} << Rows{} << ""
            << Doubles{{1, -1e-300}, {1, 1e-300}};
        // 1 ± 1e-400 i: a pair still, −1e-400 first though both parts round
        // to 0; P of the real and imaginary part of (−i, 1) beside D =
        // [[1, +0], [−0, 1]].
        QTest::newRow("eigenvalues at 1e-400")
            << int(M::Eigenvalues) << Rows{{"1", "1e-400"}, {"-1e-400", "1"}} << Rows{} << ""
            << Doubles{{1, -0.0}, {1, 0.0}};
        QTest::newRow("diagonalize, a pair at 1e-400")
            << int(M::Diagonalize) << Rows{{"1", "1e-400"}, {"-1e-400", "1"}} << Rows{} << ""
            << Doubles{{0, -1, 1, 0}, {1, 0, -0.0, 1}};
        // The eigenspaces' textbook bases, a column each: for 1 and for 3;
        // for i the real and imaginary part of (i, 1).
        QTest::newRow("eigenvectors") << int(M::Eigenvectors) << Rows{{"2", "1"}, {"1", "2"}}
                                      << Rows{} << "" << Doubles{{-1, 1}, {1, 1}};
        QTest::newRow("eigenvectors, complex")
            << int(M::Eigenvectors) << Rows{{"0", "-1"}, {"1", "0"}} << Rows{} << ""
            << Doubles{{0, 1}, {1, 0}};
        // 2 ± i with (−1 + i, 1): P = [Re v, Im v], D = [[2, 1], [−1, 2]].
        QTest::newRow("diagonalize, complex")
            << int(M::Diagonalize) << Rows{{"1", "-2"}, {"1", "3"}} << Rows{} << ""
            << Doubles{{-1, 1, 2, 1}, {1, 0, -1, 2}};
        QTest::newRow("diagonalize, repeated")
            << int(M::Diagonalize) << Rows{{"2", "0"}, {"0", "2"}} << Rows{} << ""
            << Doubles{{1, 0, 2, 0}, {0, 1, 0, 2}};
        // P of the chain (1, 0), (0, 1) beside J = [[1, 1], [0, 1]]; for ±i
        // twice, the chain (i, 1, 0, 0), (0, 0, i, 1) as real and imaginary
        // parts beside [[0, 1], [−1, 0]] blocks with I above them.
        QTest::newRow("jordan form") << int(M::JordanForm) << Rows{{"1", "1"}, {"0", "1"}} << Rows{}
                                     << "" << Doubles{{1, 0, 1, 1}, {0, 1, 0, 1}};
        QTest::newRow("jordan form, complex") << int(M::JordanForm)
                                              << Rows{{"0", "-1", "1", "0"},
                                                      {"1", "0", "0", "1"},
                                                      {"0", "0", "0", "-1"},
                                                      {"0", "0", "1", "0"}}
                                              << Rows{} << ""
                                              << Doubles{{0, 1, 0, 0, 0, 1, 1, 0},
                                                         {1, 0, 0, 0, -1, 0, 0, 1},
                                                         {0, 0, 0, 1, 0, 0, 0, 1},
                                                         {0, 0, 1, 0, 0, 0, -1, 0}};
        // P, L and U side by side: the zero pivot swapped with the row below.
        QTest::newRow("lu") << int(M::Lu) << Rows{{"0", "2"}, {"3", "4"}, {"6", "8"}} << Rows{}
                            << ""
                            << Doubles{{0, 1, 0, 1, 0, 0, 3, 4},
                                       {1, 0, 0, 0, 1, 0, 0, 2},
                                       {0, 0, 1, 2, 0, 1, 0, 0}};
        // Q (3/5, 4/5) above R = [5].
        QTest::newRow("qr") << int(M::Qr) << Rows{{"3"}, {"4"}, {"0"}} << Rows{} << ""
                            << Doubles{{0.6}, {0.8}, {0}, {5}};
        // [[4, 2], [2, 3]] = L Lᵀ, L = [[2, 0], [1, √2]].
        QTest::newRow("cholesky") << int(M::Cholesky) << Rows{{"4", "2"}, {"2", "3"}} << Rows{}
                                  << "" << Doubles{{2, 0}, {1, std::sqrt(2.0)}};
        QTest::newRow("singular values")
            << int(M::SingularValues) << Rows{{"3", "0"}, {"0", "-4"}, {"0", "0"}} << Rows{} << ""
            << Doubles{{4}, {3}};
        // e^[[0, 1], [0, 0]] = [[1, 1], [0, 1]] exactly; e^[[1]] = e.
        QTest::newRow("exponential, nilpotent")
            << int(M::Exponential) << Rows{{"0", "1"}, {"0", "0"}} << Rows{} << ""
            << Doubles{{1, 1}, {0, 1}};
        // e^[[0, 1], [−1, 2]] = e [[0, 1], [−1, 2]]: its corner exactly 0.
        QTest::newRow("exponential, a cell exactly 0")
            << int(M::Exponential) << Rows{{"0", "1"}, {"-1", "2"}} << Rows{} << ""
            << Doubles{{0, 2.718281828459045}, {-2.718281828459045, 5.43656365691809}};
        QTest::newRow("exponential, e")
            << int(M::Exponential) << Rows{{"1"}} << Rows{} << "" << Doubles{{2.718281828459045}};
        QTest::newRow("exponential, overflow")
            << int(M::Exponential) << Rows{{"1000"}} << Rows{} << "" << Doubles{{HUGE_VAL}};
        // 0.1 and 0.3 exactly: (λ − 0.1)(λ − 0.3).
        QTest::newRow("eigenvalues, rational")
            << int(M::Eigenvalues) << Rows{{"0.3", "0"}, {"0.5", "0.1"}} << Rows{} << ""
            << Doubles{{0.1, 0}, {0.3, 0}};
    }
    void nearestDoubles()
    {
        QFETCH(int, command);
        QFETCH(Rows, first);
        QFETCH(Rows, second);
        QFETCH(QString, parameter);
        QFETCH(Doubles, expected);
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, first);
        ViewFixture::setGrid(f.view->controls().list2, second);
        f.more(static_cast<MoreCommand>(command), parameter);
        QVERIFY2(f.boxes.empty(), f.boxes.empty() ? "" : qPrintable(f.boxes[0].text));
        const Doubles got = kept(f.view->controls().listResult);
        QVERIFY2(sameBits(got, expected), qPrintable(show(got) + " not " + show(expected)));
    }

    // An imaginary part's exact value is 0 only for a real eigenvalue, not
    // for a pair's whose double is 0.
    void exactImaginaryParts()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "1e-400"}, {"-1e-400", "1"}});
        f.more(MoreCommand::Eigenvalues, {});
        const CListCtrl* result = f.view->controls().listResult;
        for (int r = 0; r < 2; ++r) {
            QVERIFY(result->GetItemValue(r, 1));
            QVERIFY2(result->GetItemValue(r, 1)->exact != "0",
                     qPrintable(result->GetItemValue(r, 1)->exact));
        }
        ViewFixture::setGrid(f.view->controls().list1, {{"2", "0"}, {"0", "3"}});
        f.more(MoreCommand::Eigenvalues, {});
        QCOMPARE(result->GetItemValue(0, 1)->exact, QString("0"));
    }

    // A result of 更多运算 is never truncated by the data type: the shortest
    // text of each double at 整数 and 小数 alike, or its exact form where
    // chosen (copied as shown); the six commands keep their data type.
    void resultsShownWhole()
    {
        ViewFixture f;
        const FormControls& c = f.view->controls();
        ViewFixture::setGrid(c.list1, {{"4", "2"}, {"2", "3"}});
        for (int type : {1, 2}) {
            f.chooseDataType(type);
            f.more(MoreCommand::Cholesky, {});
            QCOMPARE(ViewFixture::texts(c.listResult),
                     (Rows{{"2", "0"}, {"1", "1.4142135623730951"}}));
        }
        f.chooseDataType(1);
        ViewFixture::setGrid(c.list1, {{"3"}, {"4"}, {"0"}});
        f.more(MoreCommand::Qr, {});
        QCOMPARE(ViewFixture::texts(c.listResult), (Rows{{"0.6"}, {"0.8"}, {"0"}, {"5"}}));
        ViewFixture::setGrid(c.list1, {{"4", "2"}, {"2", "3"}});
        f.more(MoreCommand::Cholesky, {});
        f.view->SetExactForms(true);
        QCOMPARE(ViewFixture::texts(c.listResult), (Rows{{"2", "0"}, {"1", "√2"}}));
        c.listResult->setFocus();
        f.view->OnCopy(c.listResult, false);
        QCOMPARE(QGuiApplication::clipboard()->text(), "2\t0\n1\t√2\n");
        // 用作矩阵1 still takes the doubles in full.
        f.view->OnUseAsOperand(CkelvoView::First);
        QCOMPARE(ViewFixture::texts(c.list1), (Rows{{"2", "0"}, {"1", "1.4142135623730951"}}));
        f.view->SetExactForms(false);
        ViewFixture::setGrid(c.list1, {{"0", "2"}, {"1", "0"}});
        f.more(MoreCommand::Eigenvalues, {});
        QCOMPARE(ViewFixture::texts(c.listResult),
                 (Rows{{"-1.4142135623730951", "0"}, {"1.4142135623730951", "0"}}));
        f.view->SetExactForms(true);
        QCOMPARE(ViewFixture::texts(c.listResult), (Rows{{"-√2", "0"}, {"√2", "0"}}));
        // Each text whole in its cell, the columns no narrower than 表格列宽.
        f.view->SetExactForms(false);
        for (bool exact : {false, true}) {
            f.view->SetExactForms(exact);
            const QFontMetrics metrics(c.listResult->font());
            for (int j = 0; j < c.listResult->GetColumnCount(); ++j) {
                QVERIFY(c.listResult->columnWidth(j) >= 50);
                for (int i = 0; i < c.listResult->GetItemCount(); ++i) {
                    const QString text = c.listResult->GetItemText(i, j);
                    const QRect cell = c.listResult->visualRect(c.listResult->model()->index(i, j));
                    QVERIFY2(metrics.horizontalAdvance(text) < cell.width() - 4, qPrintable(text));
                }
            }
        }
        // The six commands: the data type, whatever is chosen here.
        ViewFixture::setGrid(c.list1, {{"4", "7"}, {"2", "6"}});
        f.click(IDC_INVERSE);
        QCOMPARE(ViewFixture::texts(c.listResult), (Rows{{"0", "0"}, {"0", "0"}}));
        f.view->SetExactForms(false);
        f.view->SetExactForms(true);
        QCOMPARE(ViewFixture::texts(c.listResult), (Rows{{"0", "0"}, {"0", "0"}}));
    }

    // A command chosen from an operand grid's menu works on that grid,
    // whatever the radio buttons say; the panel's button on the chosen one.
    void aMenuActsOnItsGrid()
    {
        ViewFixture f;
        const FormControls& c = f.view->controls();
        ViewFixture::setGrid(c.list1, {{"1", "2"}, {"2", "4"}});
        ViewFixture::setGrid(c.list2, {{"1", "0"}, {"0", "1"}});
        QAction rank("秩");
        connect(&rank, &QAction::triggered, f.view,
                [&f] { f.view->OnMoreCommand(MoreCommand::Rank, {}); });
        f.view->AddMoreToOperandMenus({{"运算", {&rank}}});
        const auto entry = [](CListCtrl* grid) {
            return grid->findChild<QMenu*>("moreMenu")->actions()[0]->menu()->actions()[0];
        };
        QSignalSpy done(f.view, &CkelvoView::workFinished);
        for (const auto& [radio, grid, text] : {std::tuple{IDC_RADIO2, c.list1, "矩阵的秩：1"},
                                                {IDC_RADIO1, c.list2, "矩阵的秩：2"},
                                                {IDC_RADIO1, c.list1, "矩阵的秩：1"}}) {
            f.button(radio)->click();
            const int before = int(done.count());
            entry(grid)->trigger();
            QTRY_VERIFY(done.count() > before);
            QCOMPARE(f.boxes.back().text, text);
        }
        f.button(IDC_RADIO2)->click();
        rank.trigger(); // the panel's button: the chosen operand
        QTRY_COMPARE(f.boxes.back().text, "矩阵的秩：2");
    }

    // Trace and rank answer in a box, as the determinant does.
    void numbersInABox()
    {
        ViewFixture f;
        ViewFixture::setGrid(f.view->controls().list1, {{"1.5", "2"}, {"3", "2.25"}});
        f.chooseDataType(CkelvoView::Decimal);
        f.more(MoreCommand::Trace, {});
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, "矩阵的迹：3.75");
        QCOMPARE(f.boxes[0].caption, "信息提示");
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}, {"2", "4"}});
        f.more(MoreCommand::Rank, {});
        QCOMPARE(f.boxes.back().text, "矩阵的秩：1");
    }

    // Each refusal names its reason and leaves every grid as it was.
    void refusalsChangeNothing_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Rows>("first");
        QTest::addColumn<Rows>("second");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        using M = MoreCommand;
        QTest::newRow("sizes differ") << int(M::Subtract) << Rows{{"1", "2"}} << Rows{{"1"}} << ""
                                      << "两个矩阵的行列数不一致"
                                      << "错误提示";
        QTest::newRow("k not a number") << int(M::Scale) << Rows{{"1"}} << Rows{} << "abc"
                                        << "参数应为一个数（k），例如 2 或 -0.5"
                                        << "错误提示";
        QTest::newRow("k empty") << int(M::Scale) << Rows{{"1"}} << Rows{} << ""
                                 << "参数应为一个数（k），例如 2 或 -0.5"
                                 << "错误提示";
        QTest::newRow("n too large") << int(M::Power) << Rows{{"1"}} << Rows{} << "100"
                                     << "参数应为 -99 到 99 之间的整数（n）"
                                     << "错误提示";
        QTest::newRow("n not whole") << int(M::Power) << Rows{{"1"}} << Rows{} << "1.5"
                                     << "参数应为 -99 到 99 之间的整数（n）"
                                     << "错误提示";
        QTest::newRow("singular, n < 0")
            << int(M::Power) << Rows{{"1", "2"}, {"2", "4"}} << Rows{} << "-2"
            << "矩阵代数和为0，不能作求逆运算"
            << "错误提示";
        QTest::newRow("trace of a non-square") << int(M::Trace) << Rows{{"1", "2"}} << Rows{} << ""
                                               << "矩阵不是方阵，不能计算迹"
                                               << "错误提示";
        QTest::newRow("eigenvalues of a non-square")
            << int(M::Eigenvalues) << Rows{{"1", "2"}} << Rows{} << ""
            << "矩阵不是方阵，不能计算特征值"
            << "错误提示";
        QTest::newRow("eigenvectors of a non-square")
            << int(M::Eigenvectors) << Rows{{"1", "2"}} << Rows{} << ""
            << "矩阵不是方阵，不能计算特征向量"
            << "错误提示";
        QTest::newRow("defective")
            << int(M::Diagonalize) << Rows{{"1", "1"}, {"0", "1"}} << Rows{} << ""
            << "矩阵不可对角化：特征值 1 的重数是 2，线性无关的特征向量只有 1 个"
            << "信息提示";
        QTest::newRow("dependent columns")
            << int(M::Qr) << Rows{{"1", "2"}, {"2", "4"}} << Rows{} << ""
            << "矩阵的列线性相关，不能作QR分解"
            << "信息提示";
        QTest::newRow("qr, wide") << int(M::Qr) << Rows{{"1", "0", "1"}, {"0", "1", "1"}} << Rows{}
                                  << ""
                                  << "矩阵的列线性相关，不能作QR分解"
                                  << "信息提示";
        QTest::newRow("indefinite")
            << int(M::Cholesky) << Rows{{"1", "2"}, {"2", "1"}} << Rows{} << ""
            << "矩阵不是对称正定矩阵，不能作Cholesky分解"
            << "信息提示";
        QTest::newRow("not symmetric")
            << int(M::Cholesky) << Rows{{"2", "1"}, {"0", "2"}} << Rows{} << ""
            << "矩阵不是对称正定矩阵，不能作Cholesky分解"
            << "信息提示";
        QTest::newRow("cholesky of a non-square")
            << int(M::Cholesky) << Rows{{"1", "2"}} << Rows{} << ""
            << "矩阵不是方阵，不能作Cholesky分解"
            << "错误提示";
        QTest::newRow("exponential of a non-square")
            << int(M::Exponential) << Rows{{"1", "2"}} << Rows{} << ""
            << "矩阵不是方阵，不能计算矩阵指数"
            << "错误提示";
        QTest::newRow("rows differ") << int(M::Solve) << Rows{{"1"}, {"2"}} << Rows{{"1"}} << ""
                                     << "两个矩阵的行数不一致，不能解方程组"
                                     << "错误提示";
        QTest::newRow("no solution")
            << int(M::Solve) << Rows{{"1", "1"}, {"1", "1"}} << Rows{{"1"}, {"2"}} << ""
            << "方程组无解"
            << "信息提示";
        QTest::newRow("矩阵2 empty") << int(M::Subtract) << Rows{{"1"}} << Rows{} << ""
                                     << "矩阵2为空，不能作矩阵相减"
                                     << "错误提示";
        QTest::newRow("矩阵2 empty, solve") << int(M::Solve) << Rows{{"1"}} << Rows{} << ""
                                            << "矩阵2为空，不能解方程组"
                                            << "错误提示";
        QTest::newRow("矩阵1 too large")
            << int(M::Rank) << Rows(11, std::vector<QString>{"1"}) << Rows{} << ""
            << "矩阵1的行列数应在1到10之间（现为 11 × 1），不能计算秩"
            << "错误提示";
        QTest::newRow("a cell past the exact range")
            << int(M::Rref) << Rows{{"1", "2"}, {"3", "4.5e5000"}} << Rows{} << ""
            << "矩阵1第 2 行第 2 列的「4.5e5000」超出精确运算的范围（指数在 -4000 到 4000 "
               "之间），不能计算行最简形"
            << "错误提示";
        QTest::newRow("n = 1d5") << int(M::Power) << Rows{{"1"}} << Rows{} << "1d5"
                                 << "参数应为 -99 到 99 之间的整数（n）"
                                 << "错误提示";
        QTest::newRow("k with more after it") << int(M::Scale) << Rows{{"1"}} << Rows{} << "2.5x"
                                              << "参数应为一个数（k），例如 2 或 -0.5"
                                              << "错误提示";
        QTest::newRow("only zero")
            << int(M::NullSpace) << Rows{{"1", "0"}, {"0", "1"}} << Rows{} << ""
            << "零空间只含零向量"
            << "信息提示";
    }
    void refusalsChangeNothing()
    {
        QFETCH(int, command);
        QFETCH(Rows, first);
        QFETCH(Rows, second);
        QFETCH(QString, parameter);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ViewFixture f;
        const FormControls& s = f.view->controls();
        ViewFixture::setGrid(s.list1, first);
        ViewFixture::setGrid(s.list2, second);
        ViewFixture::setGrid(s.listResult, {{"9", "8"}});
        f.more(static_cast<MoreCommand>(command), parameter);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].text, text);
        QCOMPARE(f.boxes[0].caption, caption);
        QCOMPARE(ViewFixture::texts(s.list1), first);
        QCOMPARE(ViewFixture::texts(s.list2), second);
        QCOMPARE(ViewFixture::texts(s.listResult), (Rows{{"9", "8"}}));
    }

    // A result used as an operand brings its kept values, not the texts it
    // shows: 1/3 shows as 1/3 in its exact form and is kept as
    // 0.3333333333333333, which three times is 0.9999999999999999 exactly.
    void chainedUseFeedsKeptValues()
    {
        ViewFixture f;
        const FormControls& s = f.view->controls();
        ViewFixture::setGrid(s.list1, {{"3", "0"}, {"0", "1"}});
        f.view->SetExactForms(true);
        f.more(MoreCommand::Power, "-1");
        QCOMPARE(s.listResult->GetItemText(0, 0), "1/3");
        f.view->OnUseAsOperand(CkelvoView::First);
        f.more(MoreCommand::Scale, "3");
        QVERIFY(f.boxes.empty());
        const Doubles got = kept(s.listResult);
        QVERIFY2(sameBits(got, Doubles{{0.9999999999999999, 0}, {0, 3}}), qPrintable(show(got)));
    }

    // 取消 ends the work at once and nothing changes: no grid, no box, no
    // result told of. A newer command stops the one still running, whose
    // result shows nowhere; a view closed while its work runs goes quietly.
    void cancelledAndReplacedWorkChangesNothing()
    {
        CkelvoView::Options options;
        options.progressDelay = 0;
        ViewFixture f(options);
        const FormControls& s = f.view->controls();
        ViewFixture::setGrid(s.list1, {{"2", "1"}, {"1", "2"}});
        ViewFixture::setGrid(s.listResult, {{"9", "8"}});
        QSignalSpy told(f.view, &CkelvoView::resultShown);
        QSignalSpy ended(f.view, &CkelvoView::workFinished);
        f.view->OnMoreCommand(MoreCommand::Power, "99");
        auto* progress = f.view->findChild<QProgressDialog*>("workProgress");
        QVERIFY(progress);
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == "取消");
        cancel->click();
        QCOMPARE(ended.count(), 1);
        QTest::qWait(100); // the pool's thread finishes; its result goes nowhere
        QCOMPARE(ViewFixture::texts(s.listResult), (Rows{{"9", "8"}}));
        QVERIFY(f.boxes.empty());
        QCOMPARE(told.count(), 0);
        QCOMPARE(ended.count(), 1);

        f.view->OnMoreCommand(MoreCommand::Power, "99");
        f.more(MoreCommand::Scale, "3");
        QTRY_COMPARE(ended.count(), 3);
        QTest::qWait(100);
        QCOMPARE(told.count(), 1);
        QCOMPARE(ViewFixture::texts(s.listResult), (Rows{{"6", "3"}, {"3", "6"}}));

        // A result of the form is told of even when its exact work is
        // cancelled, marked so: its page is not worked out behind the user's
        // back.
        f.click(IDC_INVERSE);
        auto* exactProgress = f.view->findChild<QProgressDialog*>("workProgress");
        QVERIFY(exactProgress);
        exactProgress->findChild<QPushButton*>()->click();
        QCOMPARE(told.count(), 2);
        const auto record = told.last().at(0).value<kelvo::ResultRecord>();
        QVERIFY(record.outcome && record.outcome->stopped && !record.outcome->exact);
        QCOMPARE(s.listResult->GetItemCount(), 2); // the inverse itself stays

        auto* gone = new CkelvoView(nullptr, options);
        gone->OnInitialUpdate();
        ViewFixture::setGrid(gone->controls().list1, {{"1", "2"}, {"3", "4"}});
        gone->OnMoreCommand(MoreCommand::Eigenvalues, {});
        delete gone;
        QTest::qWait(100);
    }

    // A result's box holds the window once its work has ended: the work's
    // progress dialog is gone and never shows over the box, however long the
    // box stays (a QProgressDialog shows itself after 4 s unless stopped).
    void noProgressOverTheResultsBox()
    {
        CkelvoView::Options options;
        options.progressDelay = 30;
        ViewFixture f(options, true);
        // The box stays 4.5 s, the window's events going on beneath it.
        bool progressOverBox = false, shown = false;
        HeldBoxes held(4500, [&] {
            shown = true;
            for (auto* p : f.view->findChildren<QProgressDialog*>())
                progressOverBox |= p->isVisible();
        });
        ViewFixture::setGrid(f.view->controls().list1, {{"1", "2"}, {"2", "4"}});
        f.more(MoreCommand::Rank, {});
        QVERIFY(shown);
        QVERIFY(!progressOverBox);
    }

    // The exact work goes beside the window: while a long command runs, the
    // window answers a 5 ms timer (on the window's thread, it could not
    // before the work had ended).
    void windowAnswersWhileWorkRuns()
    {
        ViewFixture f;
        Rows mixed;
        for (int r = 0; r < 10; ++r) {
            mixed.emplace_back();
            for (int c = 0; c < 10; ++c)
                mixed.back().push_back(
                    QString("%1e%2").arg(1 + (r * 7 + c * 3) % 9).arg((r + c) % 2 ? 300 : -300));
        }
        ViewFixture::setGrid(f.view->controls().list1, mixed);
        int ticks = 0;
        QTimer tick;
        tick.setInterval(5);
        connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        QSignalSpy ended(f.view, &CkelvoView::workFinished);
        tick.start();
        f.view->OnMoreCommand(MoreCommand::Power, "99");
        QVERIFY(ended.wait(60000));
        QVERIFY2(ticks > 0, "the window did not answer while the work ran");
        QVERIFY(f.boxes.empty());
        QCOMPARE(f.view->controls().listResult->GetItemCount(), 10);
    }
};

KELVO_TEST_MAIN(MoreTest)
#include "test_more.moc"
