#pragma once

// An offscreen calculator form for widget tests, its message boxes recorded
// instead of shown. The test programs' common main (testmain.h) gives them a
// temporary home and fails any test that opens a dialog unasked.

#include "formlayout.h"
#include "kelvoview.h"
#include "listctrledit.h"
#include "matrixbuffer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

using Rows = std::vector<std::vector<QString>>;

// Same bits, sign of zero included: QCOMPARE on doubles is a fuzzy compare.
inline bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The form's control with that number, found by the name the form gives it.
inline QWidget* controlOf(const CkelvoView* view, int id)
{
    return view->findChild<QWidget*>(QStringLiteral("control%1").arg(id));
}

// A grid's cell editor, as a user reaches it (none before the first edit).
inline QLineEdit* editorOf(const CListCtrlEdit* grid)
{
    return grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
}

// A message box as it showed.
struct ShownBox
{
    QString text;
    QString caption;
    QMessageBox::Icon icon;
};

// Sees each message box of the application as it shows.
class BoxWatcher : public QObject
{
public:
    BoxWatcher() { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }

protected:
    virtual void shown(QMessageBox* box) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show)
            shown(box);
        return false;
    }
};

// Records each message box as it shows and presses its button, as a user
// who has read it would.
class BoxRecorder : public BoxWatcher
{
public:
    explicit BoxRecorder(std::vector<ShownBox>& boxes) : m_boxes(boxes) {}

protected:
    void shown(QMessageBox* box) override
    {
        m_boxes.push_back({box->text(), box->windowTitle(), box->icon()});
        // Pressed; its window active again, as a window manager makes it.
        QPointer<QWidget> window = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        QObject::connect(box, &QObject::destroyed, [window] {
            if (window)
                QApplication::setActiveWindow(window);
        });
        QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
    }

private:
    std::vector<ShownBox>& m_boxes;
};

class ViewFixture
{
public:
    // Boxes are recorded in `boxes` unless realBoxes.
    ViewFixture() : ViewFixture(CkelvoView::Options()) {}
    explicit ViewFixture(CkelvoView::Options options, bool realBoxes = false)
    {
        m_frame = std::make_unique<QMainWindow>();
        if (!realBoxes)
            m_recorder = std::make_unique<BoxRecorder>(boxes);
        view = new CkelvoView(nullptr, std::move(options));
        m_frame->setCentralWidget(view);
        m_frame->resize(1100, 900);
        view->OnInitialUpdate();
    }

    void show()
    {
        m_frame->show();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    QLineEdit* field(int id) const { return qobject_cast<QLineEdit*>(controlOf(view, id)); }
    QAbstractButton* button(int id) const
    {
        return qobject_cast<QAbstractButton*>(controlOf(view, id));
    }
    QComboBox* combo() const { return qobject_cast<QComboBox*>(controlOf(view, IDC_DATATYPE)); }
    void click(int id) { QTest::mouseClick(button(id), Qt::LeftButton); }
    // A command of 更多运算, to its end (its work runs beside the window).
    void more(MoreCommand command, const QString& parameter)
    {
        QSignalSpy done(view, &CkelvoView::workFinished);
        view->OnMoreCommand(command, parameter);
        QVERIFY(done.count() > 0 || done.wait(60000));
    }

    // The data type chosen in the list, as the user chooses it: 1 (整数) or
    // 2 (小数).
    void chooseDataType(int type)
    {
        combo()->setCurrentIndex(type - 1);
        view->OnCbnSelchangeDataType();
    }
    // The data type results are written in, as a result of 0.5 shows it:
    // 1 (整数) or 2 (小数). The result grid takes that result.
    int dataTypeShown()
    {
        double half[] = {0.5};
        double* rows[] = {half};
        view->ShowResult(rows, 1, 1);
        return view->controls().listResult->GetItemText(0, 0).contains('.') ? 2 : 1;
    }
    // The operand the single-operand commands and the paste act on, as a
    // paste shows it (undone after): 1 or 2. The size fields then show the
    // sizes read last.
    int operandChosen()
    {
        const FormControls& c = view->controls();
        const Rows one = texts(c.list1), two = texts(c.list2);
        QGuiApplication::clipboard()->setText("8.25\n");
        view->OnBnClickedPaste();
        const int chosen = texts(c.list1) != one ? 1 : texts(c.list2) != two ? 2 : 0;
        for (QAction* a : view->actions())
            if (chosen && a->text().startsWith(QStringLiteral("撤消")))
                a->trigger();
        return chosen;
    }
    // The number a size or width field was last read as, written back into
    // the fields.
    int fieldRead(int id)
    {
        view->UpdateData(false);
        return field(id)->text().toInt();
    }

    // Lays out a grid with numbered columns, as the form builds them.
    static void setGrid(CListCtrl* grid, const Rows& rows, int cols = -1)
    {
        CListCtrl::Rebuild rebuild(*grid);
        if (cols < 0)
            cols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        for (int c = 0; c < cols; ++c)
            grid->InsertColumn(c, QString::number(c + 1), 50);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            grid->InsertItem(r, rows[r].empty() ? QString() : rows[r][0]);
            for (int c = 1; c < static_cast<int>(rows[r].size()); ++c)
                grid->SetItemText(r, c, rows[r][c]);
        }
    }
    static Rows texts(const CListCtrl* grid)
    {
        Rows rows(grid->GetItemCount());
        for (int r = 0; r < grid->GetItemCount(); ++r)
            for (int c = 0; c < grid->GetColumnCount(); ++c)
                rows[r].push_back(grid->GetItemText(r, c));
        return rows;
    }
    static QStringList headings(const CListCtrl* grid)
    {
        QStringList h;
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            h << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return h;
    }

    CkelvoView* view = nullptr;
    std::vector<ShownBox> boxes;

private:
    std::unique_ptr<BoxRecorder> m_recorder;
    std::unique_ptr<QMainWindow> m_frame;
};
