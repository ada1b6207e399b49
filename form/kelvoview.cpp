#include "kelvoview.h"

#include "guidewindow.h"

#include "aquapalette.h"
#include "dataexchange.h"
#include "formlayout.h"
#include "gridhistory.h"
#include "listctrledit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUrl>

#include <cmath>

// The buttons' icons live in this static library.
static void initResources()
{
    Q_INIT_RESOURCE(form);
}

CkelvoView::CkelvoView(QWidget* parent) : CkelvoView(parent, Options()) {}

CkelvoView::CkelvoView(QWidget* parent, Options options)
    : QScrollArea(parent), m_options(std::move(options))
{
    initResources();
    setObjectName(QStringLiteral("kelvoView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("form"));
    m_page->setFont(DialogUnits::font());
    const FormLayout layout(m_page->font());
    m_page->setFixedSize(layout.formSize());
    m_controls = layout.build(m_page);
    // The form's font is every control's, whatever the desktop's: a style
    // sheet would otherwise let the application font into them, and the
    // layout is measured in the form's font. The data type list is a window
    // of its own that the combo box re-fonts as it likes, and a style sheet's
    // em is the application font's: rules in the form's measures hold both.
    const QFont font = m_page->font();
    for (QWidget* w : m_page->findChildren<QWidget*>())
        w->setFont(font);
    m_page->setStyleSheet(
        QStringLiteral("QGroupBox { margin-top: %1px; }\n"
                       "QComboBox QAbstractItemView { font-family: \"%2\"; font-size: %3pt; }")
            .arg(QFontMetrics(font).height() / 2)
            .arg(font.family())
            .arg(font.pointSizeF()));
    setWidget(m_page);
    // setWidget() turns filling on; the page must let the painted background through.
    m_page->setAutoFillBackground(false);

    m_list1 = m_controls.list1;
    m_list2 = m_controls.list2;
    m_list1->SetMarksNonNumbers(true);
    m_list2->SetMarksNonNumbers(true);
    m_listResult = m_controls.listResult;
    connectMessageMap();
    setUpKeys();
    setUpUndo();
    setUpResultActions();
    connect(m_listResult, &CListCtrl::contentReplaced, this, [this] {
        ++m_resultSerial;
        m_resultIsMore = m_resultIsMore && m_showingMore; // another result, or an undo
    });
    connect(m_listResult, &CListCtrlEdit::textsStored, this, [this] { ++m_resultSerial; });
    connect(m_listResult->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit resultRowChosen(current.row()); });
    qApp->installEventFilter(this);
}

CkelvoView::~CkelvoView()
{
    StopWork(false);
    if (qApp)
        qApp->removeEventFilter(this);
}

QSize CkelvoView::formSize() const
{
    return m_page->size();
}

// Every control and the handler it reaches, in one place.
void CkelvoView::connectMessageMap()
{
    const FormControls& c = m_controls;
    const auto click = [this](QAbstractButton* button, void (CkelvoView::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    click(c.gen1, &CkelvoView::OnBnClickedGen1);
    click(c.gen2, &CkelvoView::OnBnClickedGen2);
    click(c.transpose, &CkelvoView::OnBnClickedTranspose);
    click(c.determinant, &CkelvoView::OnBnClickedDeterminant);
    click(c.adjugate, &CkelvoView::OnBnClickedAdjugate);
    click(c.inverse, &CkelvoView::OnBnClickedInverse);
    click(c.add, &CkelvoView::OnBnClickedAdd);
    click(c.multiply, &CkelvoView::OnBnClickedMultiply);
    click(c.radio1, &CkelvoView::OnBnClickedRadio1);
    click(c.radio2, &CkelvoView::OnBnClickedRadio2);
    click(c.exportResult, &CkelvoView::OnBnClickedExport);
    // Only a choice the user makes, not the filling of the list, changes the data type.
    connect(c.dataType, &QComboBox::activated, this, &CkelvoView::OnCbnSelchangeDataType);
    click(c.paste, &CkelvoView::OnBnClickedPaste);
    click(c.homepage, &CkelvoView::OnBnClickedHomepage);
}

// Keys beyond the captions: Enter in a size field lays out that operand's
// blank grid; Alt+1 and Alt+2 choose the operand.
void CkelvoView::setUpKeys()
{
    const FormControls& c = m_controls;
    setFocusPolicy(Qt::NoFocus); // the scroll area itself is no stop of the Tab chain
    for (QLineEdit* field : {c.rows1, c.cols1})
        connect(field, &QLineEdit::returnPressed, this, &CkelvoView::OnBnClickedGen1);
    for (QLineEdit* field : {c.rows2, c.cols2})
        connect(field, &QLineEdit::returnPressed, this, &CkelvoView::OnBnClickedGen2);
    const auto choose = [this](QKeySequence keys, QRadioButton* radio) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, radio, &QAbstractButton::click);
        addAction(action);
        m_windowKeys << action;
    };
    choose(QKeySequence(Qt::ALT | Qt::Key_1), c.radio1);
    choose(QKeySequence(Qt::ALT | Qt::Key_2), c.radio2);
    // Inside the form the event filter pastes; elsewhere this action.
    auto* paste = new QAction(this);
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    paste->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QAction::triggered, this, &CkelvoView::OnBnClickedPaste);
    m_windowKeys << paste;
}

// Qt's undo and redo actions over the grids' history, with the desktop's
// keys (Ctrl+Z; Ctrl+Shift+Z, and Ctrl+Y as well) anywhere in the form; a
// focused text field keeps these keys for its own text. An open cell edit
// is stored first, so that it is what the next undo takes back.
void CkelvoView::setUpUndo()
{
    m_history = new GridHistory(this, kUndoBudget);
    QUndoStack* stack = m_history->stack();
    QAction* undo = stack->createUndoAction(this, QStringLiteral("撤消"));
    QAction* redo = stack->createRedoAction(this, QStringLiteral("重做"));
    undo->setShortcuts(QKeySequence::Undo);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redoKeys.contains(keys))
            redoKeys << keys;
    redo->setShortcuts(redoKeys);
    for (QAction* action : {undo, redo}) {
        m_history->beforeKeys(action, [this] { CommitOpenEdits(); });
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        m_windowKeys << action;
    }
    for (CListCtrlEdit* grid : {m_list1, m_list2, m_listResult})
        grid->setStepSink([this](GridUndoStep* step) { m_history->push(step); });
}

void CkelvoView::OnInitialUpdate()
{
    UpdateData(false);
    emit recalcLayoutRequested();
    ResizeParentToFit();
    // The grids have their grid lines and whole-row selection from birth.
    m_controls.colWidth->setText(QString::number(kDefaultColumnWidth));
    // Run again (a new document), the form must still show the members: the
    // combo box keeps its two entries, the radio buttons the selected operand.
    (m_nSelMatrix == Second ? m_controls.radio2 : m_controls.radio1)->setChecked(true);
    QComboBox* combo = m_controls.dataType;
    if (combo->count() == 0) {
        combo->addItem(QStringLiteral("整数"));
        combo->addItem(QStringLiteral("小数"));
    }
    combo->setCurrentIndex(m_nDataType == Decimal ? 1 : 0);
    // The keyboard starts at the form's first stop with its text selected,
    // as a dialog's does: typing replaces the "0".
    m_controls.rows1->setFocus(Qt::OtherFocusReason);
    m_controls.rows1->selectAll();
}

void CkelvoView::ResizeParentToFit()
{
    QWidget* frame = window();
    if (frame == this)
        return;
    // The view has no frame of its own: its size is the area the form gets.
    // At a fractional scale the window system may round the frame down by a
    // pixel, which would bring up both scroll bars: one pixel of room more.
    const qreal ratio = devicePixelRatioF();
    const int room = std::floor(ratio) == ratio ? 0 : 1;
    const QSize extra = size() - formSize() - QSize(room, room);
    QSize size = frame->size();
    if (extra.width() > 0)
        size.rwidth() -= extra.width();
    if (extra.height() > 0)
        size.rheight() -= extra.height();
    frame->resize(size);
}

bool CkelvoView::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(saveAndValidate, [this](QLineEdit* failed) {
        MessageBox(QStringLiteral("请输入一个整数。"), QStringLiteral("kelvo"),
                   QMessageBox::Warning);
        failed->setFocus(Qt::OtherFocusReason);
        failed->selectAll();
    });
    DoDataExchange(dx);
    if (saveAndValidate)
        m_readFields = dx.read();
    return !dx.failed();
}

void CkelvoView::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, m_controls.cols1, m_nCols1);
    DDX_Text(dx, m_controls.cols2, m_nCols2);
    DDX_Text(dx, m_controls.rows2, m_nRows2);
    DDX_Text(dx, m_controls.rows1, m_nRows1);
    DDX_Text(dx, m_controls.colWidth, m_nColWidth);
}

void CkelvoView::MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // A close button only, as a message box has.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.exec();
}

// The whole visible area, also beyond the form, in the Aqua gradient with a
// one-pixel frame; labels, group boxes and radio buttons draw no background
// of their own, so it shows behind their text.
void CkelvoView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    if (aqua::isHighContrast(palette())) {
        p.fillRect(r, palette().color(QPalette::Window));
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, aqua::backgroundTop());
        g.setColorAt(1, aqua::backgroundBottom());
        p.fillRect(r, g);
    }
    p.setPen(aqua::border());
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void CkelvoView::OnBnClickedRadio1()
{
    m_nSelMatrix = First;
}

void CkelvoView::OnBnClickedRadio2()
{
    m_nSelMatrix = Second;
}

void CkelvoView::OnCbnSelchangeDataType()
{
    const int index = m_controls.dataType->currentIndex();
    if (index >= 0)
        m_nDataType = index + 1;
}

// The user guide that comes with the program, in the desktop's browser: in the
// data folders, or in share/ beside the program's bin/ (installed, or the
// build tree).
void CkelvoView::OnBnClickedHomepage()
{
    const QString relative = QStringLiteral("kelvo/guide/index.html");
    QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (path.isEmpty()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("../share/") + relative);
        if (QFileInfo::exists(beside))
            path = beside;
    }
    // Where no browser can open it, the guide shows in kelvo's own window,
    // which says so.
    if (path.isEmpty() ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        ShowGuide(tr("没有能打开网页的浏览器，使用说明显示在 kelvo 自己的窗口里。"));
}

void CkelvoView::ShowGuide(const QString& note)
{
    if (!m_guide) {
        m_guide = new GuideWindow(this);
        connect(m_guide, &GuideWindow::aboutRequested, this, &CkelvoView::aboutRequested);
    }
    m_guide->showGuide(note);
}

// Control and V anywhere inside the form pastes, and the focused control
// never sees the key. Only a held Control key counts.
bool CkelvoView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier) &&
            !(key->modifiers() & Qt::AltModifier) && widget &&
            (widget == this || isAncestorOf(widget))) {
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (!key->isAutoRepeat())
                OnBnClickedPaste();
            return true;
        }
        // Enter on a focused button of the form presses it, as Space does.
        auto* button = qobject_cast<QPushButton*>(watched);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (type == QEvent::KeyPress && button && m_page->isAncestorOf(button) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
