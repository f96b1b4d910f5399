#include "views/home/home_page.h"

#include "base/service_config.h"
#include "base/app_holders.h"
#include "platform/window_manager.h"
#include "tools/log.h"
#include "tools/util.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "views/home/channel_view.h"
#include "views/project/alert_view.h"
#include "views/project/error_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/project/page_background.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A stop Tab reaches inside `within`.
bool isStop(const QWidget* w, const QWidget* within)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
           w->isVisibleTo(within);
}

// Where the keyboard goes in a page opened over a channel: its top bar's 返回 or search field,
// else the first stop of its content; null while it shows none.
QWidget* firstStopOf(QWidget* page)
{
    const auto bars = page->findChildren<VoraNavigationBar*>();
    for (auto* bar : bars) {
        QWidget* first = bar->firstStop();
        // 返回 and the search field are the page's own; a bar that starts at 搜索 is the one the
        // viewer opened the page from, and the keyboard there would seem not to have moved.
        const bool own = first && (first == bar->backButton() || qobject_cast<QLineEdit*>(first));
        if (own && bar->isVisibleTo(page) && isStop(first, page)) return first;
    }
    // The first in Tab order, as a Tab from the bar would reach it (not the topmost: a card a
    // pixel higher than the avatar beside it is read after it).
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !isStop(w, page)) continue;
        if (std::none_of(bars.begin(), bars.end(), [w](const QWidget* bar) { return bar->isAncestorOf(w); })) return w;
    }
    return nullptr;
}

// The keyboard's stop for a link of a text: laid over the link's words, which the pointer clicks
// through it. A screen reader finds it inside the text and hears a link.
class TextLinkStop final : public QWidget {
public:
    TextLinkStop(QTextBrowser* text, const QString& href, const QString& name, std::function<void()> open)
        : QWidget(text->viewport()), m_text(text), m_href(href)
    {
        setObjectName(QStringLiteral("textLink"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        KeyFocus::makeControl(this, name, std::move(open));
        setFocusPolicy(Qt::TabFocus);
        KeyFocus::setAccessible(this, QAccessible::Link);
        KeyFocus::setRingRadius(this, 2);
        // The text's own walk through its links would be a second stop for the same link.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        text->viewport()->installEventFilter(this);
        connect(text->verticalScrollBar(), &QScrollBar::valueChanged, this, &TextLinkStop::place);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_text->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
        return false;
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // Scrolled into view with the text.
        const auto [from, to] = range();
        if (from < 0) return;
        QTextCursor cursor(m_text->document());
        cursor.setPosition(to);
        m_text->setTextCursor(cursor);
        m_text->ensureCursorVisible();
        place();
    }

private:
    // Where the link's words are in the text; -1 when it has none.
    std::pair<int, int> range() const
    {
        for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid() && fragment.charFormat().anchorHref() == m_href)
                    return {fragment.position(), fragment.position() + fragment.length()};
            }
        return {-1, -1};
    }

    void place()
    {
        const auto [from, to] = range();
        if (from < 0) return;
        QTextCursor cursor(m_text->document());
        cursor.setPosition(from);
        const QRect start = m_text->cursorRect(cursor);
        cursor.setPosition(to);
        const QRect end = m_text->cursorRect(cursor);
        // A link that wraps: its first line.
        const int right = end.top() == start.top() ? end.left() : m_text->viewport()->width() - 1;
        setGeometry(QRect(start.topLeft(), QPoint(right, start.bottom())).adjusted(-3, -2, 3, 2));
    }

    QTextBrowser* m_text;
    QString m_href;
};

QWidget* channelColumn(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("channelColumn"));
    column->setFixedWidth(120);
    column->setAutoFillBackground(true);
    QPalette pal = column->palette();
    pal.setColor(QPalette::Window, Theme::channelColumn);
    column->setPalette(pal);
    return column;
}
} // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    m_states = new QStackedLayout(this);
    m_spinner = popup_parts::centredSpinner(this);
    fillPageBackground(m_spinner);
    m_states->addWidget(m_spinner);
    attach();
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    attach(); // the frame pushes the page before it sits under it
}

void HomePage::attach()
{
    if (m_model) return;
    m_model = AppHolders::homePage(this);
    if (!m_model) return; // outside the frame: nothing to show yet
    const auto retry = [this] {
        Log::d(QStringLiteral("刷新首页"));
        auto request = m_model->requestChannelList();
        Q_UNUSED(request);
    };
    m_placeholder = new HomePagePlaceholder(retry, new ErrorView(retry), this);
    m_placeholder->setObjectName(QStringLiteral("homePagePlaceholder"));
    m_states->addWidget(m_placeholder);
    // A service that takes the request and never answers holds the list for the whole receive
    // time: the bar does not wait for it.
    m_loading = new HomePagePlaceholder(retry, popup_parts::centredSpinner(nullptr), this);
    m_loading->setObjectName(QStringLiteral("homePageLoading"));
    m_states->addWidget(m_loading);
    connect(m_model, &HomePageViewModel::changed, this, &HomePage::build);
    build();
}

void HomePage::build()
{
    if (m_model->needShowPrivacy()) {
        // Scheduled once per run, 3 s after the first build that sees the flag.
        m_model->clearNeedShowPrivacy();
        QTimer::singleShot(kPrivacyDelayMs, this, &HomePage::showPrivateProtocol);
    }
    if (m_model->loadFailed()) {
        m_states->setCurrentWidget(m_placeholder);
        if (m_keyboardToStart) keyboardToStart();
        return;
    }
    if (!m_model->channelList()) {
        m_states->setCurrentWidget(m_loading);
        auto request = m_model->requestChannelList(); // one at a time (the holder keeps count)
        Q_UNUSED(request);
        return;
    }
    if (!m_loaded) buildChannels();
    for (size_t i = 0; i < m_tabs.size(); ++i) m_tabs[i]->setSelected(m_model->isChannelSelected(int(i)));
    QPointer<QWidget> shown = m_stack->currentWidget();
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Where the keyboard was on the loading view's bar (the window hands its first stop the focus
    // as it becomes active), to go on from the same stop of the shown page's bar. Told by its
    // name: that bar is not laid out yet, so its stops are not in reading order.
    const bool fromLoading = focused && m_loading && m_loading->isVisible() && m_loading->isAncestorOf(focused);
    const QString loadingStop = fromLoading && KeyFocus::stopsIn(m_loading).contains(focused.data())
                                    ? focused->accessibleName()
                                    : QString();
    // The slot after the channel pages.
    const int channels = m_model->channelCount();
    QWidget* expand = m_model->expandViewType() != HomePageExpandViewType::none ? m_model->expandView() : nullptr;
    while (m_stack->count() > channels) {
        QWidget* old = m_stack->widget(channels);
        if (old == expand) break;
        m_stack->removeWidget(old);
    }
    if (expand && m_stack->indexOf(expand) < 0) {
        m_stack->addWidget(expand);
        expand->installEventFilter(this);
    }
    const int index = m_model->selectedIndex();
    if (index < m_stack->count()) m_stack->setCurrentIndex(index);
    m_states->setCurrentWidget(m_loaded);
    orderTabs();
    if (fromLoading) {
        auto* bar = m_stack->currentWidget() ? m_stack->currentWidget()->findChild<VoraNavigationBar*>() : nullptr;
        QWidget* same = nullptr;
        if (bar && !loadingStop.isEmpty())
            for (QWidget* stop : KeyFocus::stopsIn(bar))
                if (!same && stop->accessibleName() == loadingStop) same = stop;
        // Only a viewer on the keyboard had it there: otherwise, as before the page loaded,
        // nothing has it.
        if (KeyFocus::keyboardMode() && same)
            same->setFocus(Qt::TabFocusReason);
        else if (QWidget* now = QApplication::focusWidget(); now && isAncestorOf(now))
            now->clearFocus();
        focused = QApplication::focusWidget();
    }
    // An expand view let go by its model was hidden, and lost the keyboard, before this.
    if (shown && shown == m_leftWithKeyboard) focused = shown;
    m_leftWithKeyboard = nullptr;
    if (shown != m_stack->currentWidget()) moveKeyboard(shown, m_stack->currentWidget(), focused);
    if (m_keyboardToStart) keyboardToStart();
}

bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* page = static_cast<QWidget*>(watched);
        QWidget* focused = QApplication::focusWidget();
        if (focused && page->isAncestorOf(focused)) m_leftWithKeyboard = page;
    }
    return QWidget::eventFilter(watched, event);
}

void HomePage::orderTabs()
{
    auto* bar = m_stack->currentWidget() ? m_stack->currentWidget()->findChild<VoraNavigationBar*>() : nullptr;
    QWidget* previous = bar ? bar->lastStop() : nullptr;
    if (!previous) return;
    for (ChannelWallTab* tab : m_tabs) {
        QWidget::setTabOrder(previous, tab);
        previous = tab;
    }
}

void HomePage::moveKeyboard(QWidget* from, QWidget* to, QWidget* focused)
{
    // A channel chosen in the column keeps the keyboard there.
    if (!from || !to || !focused || (focused != from && !from->isAncestorOf(focused))) return;
    const auto isChannel = [this](QWidget* page) {
        const int at = m_stack->indexOf(page);
        return at >= 0 && at < m_model->channelCount();
    };
    if (!isChannel(to) && isChannel(from)) m_focusBeforeExpand = focused;
    QWidget* target = nullptr;
    if (isChannel(to) && m_focusBeforeExpand && to->isAncestorOf(m_focusBeforeExpand)) target = m_focusBeforeExpand;
    if (isChannel(to)) m_focusBeforeExpand = nullptr;
    if (!target) target = to->focusWidget();
    // The page itself (the stack hands it the focus when the old page had it) is no stop.
    if (!target || target == to || !target->isVisibleTo(to) || !target->isEnabled()) target = firstStopOf(to);
    if (!target) {
        awaitFirstStop(to);
        return;
    }
    // Later, so that a page that takes the keyboard itself when it shows (the search field) keeps it.
    QPointer<QWidget> guard(target);
    QPointer<QWidget> page(to);
    QTimer::singleShot(0, this, [guard, page] {
        QWidget* now = QApplication::focusWidget();
        if (!guard || !page || !page->isVisible() || (now && now != guard && page->isAncestorOf(now) &&
                                                      now->testAttribute(Qt::WA_InputMethodEnabled)))
            return;
        guard->setFocus(Qt::TabFocusReason);
    });
}

void HomePage::awaitFirstStop(QWidget* page)
{
    // Held by the page itself meanwhile (no outline round the whole page), not left to wherever
    // the hidden page passed it.
    KeyFocus::setOwnRing(page);
    page->setFocus(Qt::OtherFocusReason);
    m_awaitingKeyboard = page;
    if (!m_awaitTimer) {
        m_awaitTimer = new QTimer(this);
        m_awaitTimer->setInterval(50);
        connect(m_awaitTimer, &QTimer::timeout, this, &HomePage::giveAwaitedKeyboard);
    }
    m_awaitTimer->start();
}

void HomePage::giveAwaitedKeyboard()
{
    QWidget* page = m_awaitingKeyboard;
    // Given up once the page goes or the keyboard went elsewhere meanwhile.
    if (!page || !m_stack || m_stack->currentWidget() != page || window()->focusWidget() != page) {
        m_awaitTimer->stop();
        m_awaitingKeyboard = nullptr;
        return;
    }
    QWidget* first = firstStopOf(page);
    if (!first) return;
    m_awaitTimer->stop();
    m_awaitingKeyboard = nullptr;
    first->setFocus(Qt::TabFocusReason);
}

void HomePage::keyboardToStart()
{
    QWidget* shown = m_states->currentWidget();
    QWidget* holder = shown == m_loaded && m_stack ? m_stack->currentWidget() : shown == m_placeholder ? shown : nullptr;
    auto* bar = holder ? holder->findChild<VoraNavigationBar*>() : nullptr;
    QWidget* first = bar ? bar->firstStop() : nullptr;
    // Still loading: once the channels (or the retry view) are there.
    m_keyboardToStart = !first;
    if (first) first->setFocus(Qt::TabFocusReason);
}

bool HomePage::enterContent()
{
    QWidget* page = m_stack ? m_stack->currentWidget() : nullptr;
    if (!page || m_tabs.empty()) return false;
    // The page's top bar comes before the column in the reading order: the content is what
    // follows the column.
    const auto* bar = page->findChild<VoraNavigationBar*>();
    QWidget* last = m_tabs.back();
    for (QWidget* w = last->nextInFocusChain(); w && w != last; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || (bar && bar->isAncestorOf(w)) || !isStop(w, page)) continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void HomePage::buildChannels()
{
    m_loaded = new QWidget(this);
    auto* row = new QHBoxLayout(m_loaded);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* column = channelColumn(m_loaded);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 60, 0, 0);
    columnLayout->setSpacing(0);
    auto* scroll = new QScrollArea(column);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard stops at its rows
    auto* list = new QWidget;
    list->setAutoFillBackground(true);
    list->setPalette(column->palette());
    auto* tabs = new QVBoxLayout(list);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_stack = new QStackedWidget(m_loaded);
    m_stack->setObjectName(QStringLiteral("homePageStack"));
    for (int i = 0; i < m_model->channelCount(); ++i) {
        auto* tab = new ChannelWallTab(m_model->channelName(i), m_model->channelCid(i) == QLatin1String("1000"),
                                       [this, i] { m_model->changeSelectChannelIndex(i); }, list);
        tab->onRight = [this] { return enterContent(); };
        tabs->addWidget(tab);
        m_tabs.push_back(tab);
        if (i > 0) QWidget::setTabOrder(m_tabs[size_t(i) - 1], tab);
        // Each channel's page and model live for the rest of the run.
        m_stack->addWidget(new ChannelView(new ChannelViewModel(m_model->channelCid(i), m_model->channelPageId(i)), m_stack));
    }
    tabs->addStretch();
    // Up and Down walk the column; Enter or Space chooses.
    KeyFocus::moveWithArrows(list);
    scroll->setWidget(list);
    columnLayout->addWidget(scroll);
    row->addWidget(column);
    row->addWidget(m_stack, 1);
    m_states->addWidget(m_loaded);
}

void HomePage::showPrivateProtocol()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !m_model) return;
    QPointer<HomePage> self(this);
    QPointer<HomePageViewModel> model(m_model);
    // A viewer already on the keyboard here gets the keyboard back where it was; otherwise it
    // starts at the beginning of the reading order, whatever has loaded meanwhile.
    QWidget* focused = window()->focusWidget();
    QPointer<QWidget> resume = KeyFocus::keyboardMode() && focused && isAncestorOf(focused) ? focused : nullptr;
    auto dialog = std::make_shared<QPointer<PrivateProtocolPage>>();
    auto* page = new PrivateProtocolPage(
        [self, dialog] {
            if (self && *dialog) self->showQuitAppAlert(*dialog);
        },
        [self, model, dialog, resume] {
            if (*dialog) Navigator::popFrom(*dialog);
            if (model) model->confirmPrivateProtocol();
            if (self && !(resume && resume->isVisible() && resume->hasFocus())) self->keyboardToStart();
        });
    *dialog = page;
    RouteOptions options = RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom,
                                                         kPrivacyTransitionMs, kPrivacyTransitionMs);
    options.escapeDismissible = false; // it waits for a choice
    navigator->push(page, options);
}

void HomePage::showQuitAppAlert(QWidget* context)
{
    auto alert = std::make_shared<QPointer<AlertView>>();
    auto* view = new AlertView(QStringLiteral("确认退出澜昱视频"),
                               {{AlertViewActionType::cancel, QStringLiteral("取消"),
                                 [alert] {
                                     if (*alert) Navigator::popFrom(*alert);
                                 }},
                                {AlertViewActionType::destructive, QStringLiteral("退出"), [] {
                                     // Nothing is stored: the agreement shows again at the next start.
                                     if (QWidget* window = WindowManager::window()) window->close();
                                 }}});
    *alert = view;
    auto shown = AlertView::present(context, view);
    Q_UNUSED(shown);
}

HomePagePlaceholder::HomePagePlaceholder(std::function<void()> retry, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(channelColumn(this));
    auto* right = new QWidget(this);
    fillPageBackground(right);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VoraNavigationBar(false, false, {}, {}, retry, {}, right));
    column->addWidget(content, 1);
    row->addWidget(right, 1);
}

ChannelWallTab::ChannelWallTab(const QString& title, bool vip, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_title(title), m_vip(vip), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("channelWallTab"));
    KeyFocus::makeControl(this, title, [this] {
        if (m_onTap) m_onTap();
    });
    // The channel column is a list of page tabs: a screen reader hears which page shows.
    KeyFocus::setAccessible(this, QAccessible::PageTab, [this](QAccessible::State& s) {
        s.selectable = true;
        s.selected = m_selected;
    });
    // Reached by Tab and the arrows only: a press leaves the focus where it was (the search field).
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(48);
    setCursor(Qt::PointingHandCursor);
}

void ChannelWallTab::setSelected(bool selected)
{
    if (m_selected == selected) return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.selected = true;
    KeyFocus::tellStates(this, changed);
}

QColor ChannelWallTab::textColor() const
{
    if (m_vip) return Theme::membership;
    return m_selected || m_hovered ? Theme::accent : QColor(Qt::white);
}

QFont ChannelWallTab::textFont() const
{
    return m_selected || m_hovered ? Theme::font(20, QFont::Medium) : Theme::font(15);
}

void ChannelWallTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(textFont());
    p.setPen(textColor());
    p.drawText(rect().adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_title, Qt::ElideRight, width() - 24));
}

void ChannelWallTab::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void ChannelWallTab::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void ChannelWallTab::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Right && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && onRight && onRight()) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ChannelWallTab::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

PrivateProtocolPage::PrivateProtocolPage(std::function<void()> onDisagree, std::function<void()> onAgree)
{
    setObjectName(QStringLiteral("privateProtocolPage"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("privacyPanel"));
    m_panel->setFixedSize(640, 520);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("QWidget#privacyPanel { background: #1F1F1F; }"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("用户隐私保护政策"), m_panel);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Theme::font(17, QFont::Medium));
    title->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(title);
    column->addSpacing(20);
    auto* text = new QTextBrowser(m_panel);
    text->setObjectName(QStringLiteral("privacyText"));
    // A stop of its own, named after the dialog's title; its link is the next.
    text->setAccessibleName(title->text());
    text->setOpenLinks(false);
    text->setFrameShape(QFrame::NoFrame);
    ChannelView::styleScrollBar(text);
    text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; padding: 0 24px; }"));
    auto html = [](const QString& t) { return t.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); };
    const QString before = QStringLiteral(
        "感谢您选择澜昱视频APP!\n为了更好地保障您的个人权益和信息，建议您在使用我们的产品前，请务必审慎阅读\n  ");
    const QString after = QStringLiteral(
        "  内的所有条款，包括并不限于：\n1.我们对您的个人信息的采集/保存/对外提供/保护等规则，以及您的用户权利等条款；\n"
        "2.我们的责任、限制和免责范围；\n3.颜色或加粗标识的重要说明。\n如果您对以上政策有任何疑问，请联系在线客服："
        "微信公众号“澜昱影视会员〞[9点-18点]。您点击“同意并继续”即表示您已阅读完毕并同意以上政策的全部内容。"
        "如您同意以上政策，请点击“同意并继续”继续使用我们的产品和服务，谢谢！\n  ");
    text->setHtml(QStringLiteral("<div style='color:#BDBDBD; font-size:14px; line-height:214%;'>%1"
                                 "<a href='policy' style='color:#2196F3; text-decoration:underline;'>%2</a>%3</div>")
                      .arg(html(before), html(QStringLiteral("《澜昱视频隐私政策》")), html(after)));
    connect(text, &QTextBrowser::anchorClicked, this, [this] { _tapURL(); });
    column->addWidget(text, 1);
    new TextLinkStop(text, QStringLiteral("policy"), QStringLiteral("《澜昱视频隐私政策》"), [this] { _tapURL(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    auto button = [this](const QString& label, const QString& colour, std::function<void()> run) {
        auto* b = new QPushButton(label, m_panel);
        b->setAccessibleName(label);
        b->setFixedHeight(60);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(Theme::font(15, QFont::Medium));
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }").arg(colour));
        connect(b, &QPushButton::clicked, this, [run] {
            if (run) run();
        });
        return b;
    };
    buttons->addWidget(button(QStringLiteral("不同意"), QStringLiteral("#999999"), std::move(onDisagree)));
    buttons->addWidget(button(QStringLiteral("同意并继续"), QStringLiteral("#E91808"), std::move(onAgree)));
    column->addLayout(buttons);
}

QString PrivateProtocolPage::policyAddress()
{
    return ServiceConfig::instance().host(ServiceConfig::Host::MiniSite) + QStringLiteral("/msite/privacyStatement/index.shtml");
}

void PrivateProtocolPage::_tapURL()
{
    Log::d(QStringLiteral("tap url"));
    // Only a web address leaves the client (the launcher refuses anything else).
    auto open = Util::jumpLaunchURL(policyAddress());
    Q_UNUSED(open);
}

void PrivateProtocolPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 0x7F));
}

void PrivateProtocolPage::resizeEvent(QResizeEvent*)
{
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}
