#include "kelvoview.h"

#include "aquapalette.h"
#include "dataexchange.h"
#include "formlayout.h"
#include "listctrledit.h"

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
#include <QUrl>

// The icons and the style sheet live in this static library.
static void initResources()
{
    Q_INIT_RESOURCE(kelvo);
}

CkelvoView::CkelvoView(QWidget* parent) : QScrollArea(parent)
{
    initResources();
    setObjectName(QStringLiteral("kelvoView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("form"));
    m_page->setFont(FormLayout::formFont());
    const FormLayout layout(m_page->font());
    m_page->setFixedSize(layout.formSize());
    m_controls = layout.build(m_page);
    setWidget(m_page);
    // setWidget() turns filling on; the page must let the painted background through.
    m_page->setAutoFillBackground(false);

    m_list1 = static_cast<CListCtrlEdit*>(GetDlgItem(IDC_LIST1));
    m_list2 = static_cast<CListCtrlEdit*>(GetDlgItem(IDC_LIST2));
    m_listResult = static_cast<CListCtrlEdit*>(GetDlgItem(IDC_LIST_RESULT));
    connectMessageMap();
    qApp->installEventFilter(this);
}

CkelvoView::~CkelvoView()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QSize CkelvoView::formSize() const
{
    return m_page->size();
}

QLineEdit* CkelvoView::field(int id) const
{
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

// Every control and the handler it reaches, in one place.
void CkelvoView::connectMessageMap()
{
    const auto click = [this](int id, void (CkelvoView::*handler)()) {
        connect(static_cast<QAbstractButton*>(GetDlgItem(id)), &QAbstractButton::clicked, this,
                handler);
    };
    click(IDC_GEN1, &CkelvoView::OnBnClickedGen1);
    click(IDC_GEN2, &CkelvoView::OnBnClickedGen2);
    click(IDC_TRANSPOSE, &CkelvoView::OnBnClickedTranspose);
    click(IDC_DETERMINANT, &CkelvoView::OnBnClickedDeterminant);
    click(IDC_ADJUGATE, &CkelvoView::OnBnClickedAdjugate);
    click(IDC_INVERSE, &CkelvoView::OnBnClickedInverse);
    click(IDC_ADD, &CkelvoView::OnBnClickedAdd);
    click(IDC_MULTIPLY, &CkelvoView::OnBnClickedMultiply);
    click(IDC_RADIO1, &CkelvoView::OnBnClickedRadio1);
    click(IDC_RADIO2, &CkelvoView::OnBnClickedRadio2);
    click(IDC_EXPORT, &CkelvoView::OnBnClickedExport);
    // Only a choice the user makes, not the filling of the list, changes the data type.
    connect(static_cast<QComboBox*>(GetDlgItem(IDC_DATATYPE)), &QComboBox::activated, this,
            &CkelvoView::OnCbnSelchangeDataType);
    click(IDC_PASTE, &CkelvoView::OnBnClickedPaste);
    click(IDC_HOMEPAGE, &CkelvoView::OnBnClickedHomepage);
}

void CkelvoView::OnInitialUpdate()
{
    UpdateData(false);
    emit recalcLayoutRequested();
    ResizeParentToFit();
    // The grids have their grid lines and whole-row selection from birth.
    field(IDC_COLWIDTH)->setText(QStringLiteral("50"));
    // Run again (a new document), the form must still show the members: the
    // combo box keeps its two entries, the radio buttons the selected operand.
    static_cast<QRadioButton*>(GetDlgItem(m_nSelMatrix == 2 ? IDC_RADIO2 : IDC_RADIO1))
        ->setChecked(true);
    auto* combo = static_cast<QComboBox*>(GetDlgItem(IDC_DATATYPE));
    if (combo->count() == 0) {
        combo->addItem(QStringLiteral("整数"));
        combo->addItem(QStringLiteral("小数"));
    }
    combo->setCurrentIndex(m_nDataType == 2 ? 1 : 0);
}

void CkelvoView::ResizeParentToFit()
{
    QWidget* frame = window();
    if (frame == this)
        return;
    // The view has no frame of its own: its size is the area the form gets.
    const QSize extra = size() - formSize();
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
    return !dx.failed();
}

void CkelvoView::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, field(IDC_COLS1), m_nCols1);
    DDX_Text(dx, field(IDC_COLS2), m_nCols2);
    DDX_Text(dx, field(IDC_ROWS2), m_nRows2);
    DDX_Text(dx, field(IDC_ROWS1), m_nRows1);
    DDX_Text(dx, field(IDC_COLWIDTH), m_nColWidth);
}

void CkelvoView::MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon)
{
    if (m_messageBoxHook) {
        m_messageBoxHook({text, caption, icon});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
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
    m_nSelMatrix = 1;
}

void CkelvoView::OnBnClickedRadio2()
{
    m_nSelMatrix = 2;
}

void CkelvoView::OnCbnSelchangeDataType()
{
    const int index = static_cast<QComboBox*>(GetDlgItem(IDC_DATATYPE))->currentIndex();
    if (index >= 0)
        m_nDataType = index + 1;
}

// The user guide that comes with the program, in the desktop's browser.
void CkelvoView::OnBnClickedHomepage()
{
    const QString relative = QStringLiteral("kelvo/guide/index.html");
    QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (path.isEmpty()) {
        const QDir app(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {app.filePath(QStringLiteral("../share/") + relative),
                                         QStringLiteral(KELVO_SOURCE_DIR "/res/guide/index.html")})
            if (QFileInfo::exists(candidate)) {
                path = candidate;
                break;
            }
    }
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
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
    }
    return QScrollArea::eventFilter(watched, event);
}
