#include "views/shell/sidebar.h"

#include "stylist/stylistservice.h"
#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/logomark.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal glassSide = 28;
constexpr qreal glassRadius = Theme::Radius::control;
constexpr qreal symbolPoints = 13;
constexpr qreal markLogo = 28;
constexpr int rowPadX = Theme::Space::sPlus;
constexpr int rowPadY = Theme::Space::xs;
constexpr int iconGap = Theme::Space::mPlus;
constexpr int markGap = Theme::Space::sPlus;
constexpr int dotSide = 7;
constexpr int settingsBarHeight = 56;
constexpr qreal rowRadius = Theme::Radius::control;
} // namespace

StatusDot::StatusDot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsStatusDot"));
    setFixedSize(dotSide, dotSide);
}

QSize StatusDot::sizeHint() const
{
    return QSize(dotSide, dotSide);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::honeyMark().color());
    p.drawEllipse(QRectF(rect()));
}

SidebarRow::SidebarRow(AppSection section, QWidget *parent) : QAbstractButton(parent), m_section(section)
{
    setObjectName(QStringLiteral("sidebarRow_") + appsection::rawValue(section));
    setAccessibleName(appsection::title(section));
    setFocusPolicy(Qt::TabFocus);
    // Checkable, so assistive technology hears which section is chosen; only
    // the sidebar checks a row (see nextCheckState).
    setCheckable(true);
    m_dot = new StatusDot(this);
    m_dot->hide();
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setChecked(selected);
    update();
}

void SidebarRow::nextCheckState()
{
    // A click asks for the section; the sidebar checks the row once it is shown.
}

void SidebarRow::setCountText(const QString &count)
{
    if (count == m_count)
        return;
    m_count = count;
    setAccessibleDescription(count);
    update();
}

void SidebarRow::setStatus(const std::optional<QString> &text)
{
    m_dot->setVisible(text.has_value());
    const QString tip = text.value_or(QString());
    m_dot->setToolTip(plainToolTip(tip));
    m_dot->setAccessibleName(tip);
    setAccessibleDescription(tip);
    placeDot();
}

QSize SidebarRow::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::callout, QFont::Medium));
    const int h = std::max(int(glassSide), fm.height()) + 2 * rowPadY + 2 * rowPadX / 2;
    return QSize(int(glassSide) + iconGap + fm.horizontalAdvance(appsection::title(m_section)) + 2 * rowPadX,
                 h);
}

void SidebarRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeDot();
}

void SidebarRow::placeDot()
{
    m_dot->move(width() - rowPadX - dotSide, (height() - dotSide) / 2);
}

void SidebarRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    case Qt::Key_Down:
        focusNextChild();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(Theme::Space::s, 1, -Theme::Space::s, -1);
    if (m_selected || m_hover || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_selected ? Theme::accentTint().color() : Theme::hairline().color());
        p.drawPath(Theme::roundedRect(r, rowRadius));
    }
    if (focusring::shows(this))
        Theme::strokeInside(p, r, rowRadius, Theme::accent().color(), 1.5);

    // The glass tile: translucent surface and a hairline, or the accent when chosen.
    const QRectF tile(r.left() + rowPadX - Theme::Space::s / 2, r.center().y() - glassSide / 2, glassSide,
                      glassSide);
    p.setPen(Qt::NoPen);
    p.setBrush(m_selected ? Theme::accent().color() : Theme::surface().at(0.7));
    p.drawPath(Theme::roundedRect(tile, glassRadius));
    Theme::strokeInside(p, tile, glassRadius, Theme::hairlineStrong().color());
    Icons::paint(p, appsection::icon(m_section), tile, symbolPoints,
                 m_selected ? Theme::onAccent().color() : Theme::sageDeep().color());

    qreal right = r.right() - rowPadX + Theme::Space::s / 2;
    if (!m_count.isEmpty()) {
        const QFont mono = Theme::font(Theme::Text::mono);
        p.setFont(mono);
        p.setPen(Theme::textSecondary().color());
        const qreal w = QFontMetricsF(mono).horizontalAdvance(m_count);
        p.drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, m_count);
        right -= w + Theme::Space::s;
    }
    if (m_dot->isVisible())
        right -= dotSide + Theme::Space::s;
    const qreal textLeft = tile.right() + iconGap;
    const QFont titleFont = Theme::font(Theme::Text::callout, QFont::Medium);
    p.setFont(titleFont);
    p.setPen(Theme::text().color());
    const QString title = QFontMetrics(titleFont).elidedText(appsection::title(m_section), Qt::ElideRight,
                                                             int(std::max<qreal>(0, right - textLeft)));
    p.drawText(QRectF(textLeft, r.top(), std::max<qreal>(0, right - textLeft), r.height()),
               Qt::AlignVCenter | Qt::AlignLeft, title);
}

SidebarMark::SidebarMark(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sidebarMark"));
    setToolTip(tr("Welcome"));
    setAccessibleName(tr("Threadwell, welcome page"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize SidebarMark::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::headline));
    return QSize(int(markLogo) + markGap + fm.horizontalAdvance(QStringLiteral("Threadwell")) + 4,
                 std::max(int(markLogo), fm.height()) + Theme::Space::xs);
}

void SidebarMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    LogoMark::paint(p, QRectF(r.left(), r.center().y() - markLogo / 2, markLogo, markLogo));
    p.setFont(Theme::font(Theme::Text::headline));
    p.setPen(Theme::text().color());
    p.drawText(r.adjusted(markLogo + markGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Threadwell"));
    if (focusring::shows(this))
        Theme::strokeInside(p, QRectF(rect()), Theme::Radius::small, Theme::accent().color(), 1.5);
}

Sidebar::Sidebar(PageHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(Theme::Space::l, Theme::Space::xsPlus, Theme::Space::l, Theme::Space::lPlus);
    top->setSpacing(markGap);
    m_mark = new SidebarMark(this);
    top->addWidget(m_mark);
    top->addStretch(1);
    column->addLayout(top);
    connect(m_mark, &QAbstractButton::clicked, this, [this] { m_host.showWelcome(); });

    auto addRow = [this](AppSection section, QBoxLayout *layout) {
        auto *row = new SidebarRow(section, this);
        m_rows.insert(section, row);
        layout->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, section] {
            // The chosen section again goes back to its first page, as
            // desktop sidebars do.
            if (m_host.section() == section) {
                if (Navigator *nav = m_host.navigator())
                    nav->setPath({});
                return;
            }
            m_host.setSection(section);
        });
    };
    auto *list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(Theme::Space::xxs);
    for (AppSection section : {AppSection::Closet, AppSection::Tags, AppSection::Lenses, AppSection::Chat})
        addRow(section, list);
    column->addLayout(list);
    column->addStretch(1);

    auto *settingsBar = new QWidget(this);
    settingsBar->setObjectName(QStringLiteral("settingsBar"));
    settingsBar->setFixedHeight(settingsBarHeight);
    auto *bottom = new QVBoxLayout(settingsBar);
    bottom->setContentsMargins(0, 0, 0, 0);
    addRow(AppSection::Settings, bottom);
    column->addWidget(settingsBar);

    connect(&host, &PageHost::sectionChanged, this, &Sidebar::syncSelection);
    connect(&host, &PageHost::piecesChanged, this, &Sidebar::syncCount);
    if (StylistService *stylist = host.stylist())
        connect(stylist, &StylistService::stateChanged, this, &Sidebar::syncStatus);
    syncSelection();
    syncCount();
    syncStatus();
}

void Sidebar::syncSelection()
{
    for (SidebarRow *row : std::as_const(m_rows))
        row->setSelected(m_host.section() == row->section());
}

void Sidebar::syncCount()
{
    row(AppSection::Closet)->setCountText(QString::number(m_host.closetPieces().size()));
}

void Sidebar::syncStatus()
{
    StylistService *stylist = m_host.stylist();
    if (!stylist || stylist->state().isReady())
        row(AppSection::Settings)->setStatus(std::nullopt);
    else
        row(AppSection::Settings)->setStatus(stylist->state().statusText());
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::inkTint().color());
    p.fillRect(QRectF(width() - Theme::hairlineWidth, 0, Theme::hairlineWidth, height()),
               Theme::hairlineStrong().color());
}
