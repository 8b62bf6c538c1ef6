#include "ui/qt/QtToolkit.h"

#include <algorithm>
#include <optional>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include "ui/SpokenForm.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/Application.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/HandOver.h"
#include "ui/qt/KeyboardFocus.h"
#include "ui/qt/QuitSignals.h"
#include "ui/qt/ScreenReaderWait.h"
#include "ui/qt/WindowScroller.h"

namespace melvora {
namespace {

// How long the window waits for Qt's accessibility bridge where a screen reader listens.
constexpr int AccessibilityBridgeWaitMs = 2000;

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <class Bytes>
QString Utf8(const Bytes& text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                             static_cast<qsizetype>(text.size()));
}

// QLabel breaks lines only at "\n"; the program's texts break at a lone "\r" or at "\r\n".
// Word wrapping breaks at blanks only: a word joiner after each hyphen keeps "QTB-Akkord" whole
// where Qt would otherwise break after the hyphen.
QString FieldText(const std::string& text) {
    QString field = Latin1(text);
    field.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    field.replace(QChar(u'\r'), QChar(u'\n'));
    field.replace(QChar(u'-'), QStringView(u"-\u2060").toString());
    return field;
}

// What a screen reader speaks for a field: its text with the line breaks read as blanks, in its
// spoken form.
QString SpokenText(const std::string& text) {
    QString spoken = Latin1(text);
    spoken.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    spoken.replace(QChar(u'\r'), QChar(u' '));
    return qt::SpokenForm(spoken);
}

void SetSpokenText(QLabel* label, const std::string& text) {
    const QString spoken = SpokenText(text);
    const QString before = label->accessibleName();
    if (before == spoken) return;
    label->setAccessibleName(spoken);
    qt::TellTextChange(label, before, spoken);
}

QColor ColourOf(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Decodes with the built-in handler of `format` alone: letting Qt look for a handler by the
// content loads every image format plugin into the process (about 300 KiB resident).
QImage Decode(std::span<const unsigned char> data, const char* format) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Labels and frames only show: clicks go to the control beneath, the focus passes them by.
void MakeInert(QWidget* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}

constexpr int SunkenLineWidth = 2;

}  // namespace

QtToolkit::QtToolkit() : postedEvents_(std::make_unique<qt::PostedEventSink>(events_)) {}

QtToolkit::~QtToolkit() {
    ReleaseAll();
}

void QtToolkit::SetWindowIcon(int size, std::span<const unsigned char> rgba) {
    if (size <= 0 || rgba.size() != static_cast<std::size_t>(size) * size * 4) return;
    icon_ = QImage(rgba.data(), size, size, size * 4, QImage::Format_RGBA8888).copy();
    ApplyWindowIcon();
}

void QtToolkit::ApplyWindowIcon() {
    if (!window_ || icon_.isNull()) return;
    window_->setWindowIcon(QIcon(QPixmap::fromImage(icon_)));
}

void QtToolkit::ApplyPendingChanges() {
    pending_.Flush([this](int id) { return WidgetOf(id); });
    ClearNamesNotGiven();
    TellChanges();
}

void QtToolkit::ClearNamesNotGiven() {
    for (auto& [id, control] : controls_) {
        if (control.named) continue;
        control.named = true;
        if (!control.widget->accessibleName().isEmpty()) control.widget->setAccessibleName({});
    }
}

QStringList QtToolkit::BoxChanges() {
    QStringList changes;
    for (auto& [id, control] : controls_) {
        if (control.kind != Kind::CheckBox) continue;
        const auto* box = static_cast<const QCheckBox*>(control.widget);
        const std::pair<QString, bool> now{box->text(), !box->isHidden()};
        if (control.heard && *control.heard != now && (userInput_ || box->hasFocus())) {
            const auto& [before, shownBefore] = *control.heard;
            if (now.second && shownBefore)
                changes << before + QStringLiteral(" wird ") + now.first;
            else
                changes << now.first + (now.second ? QStringLiteral(" eingeblendet")
                                                   : QStringLiteral(" ausgeblendet"));
        }
        control.heard = now;
    }
    return changes;
}

void QtToolkit::TellChanges() {
    const QStringList said = announcements_ + BoxChanges();
    announcements_.clear();
    userInput_ = false;
    if (said.isEmpty()) return;
    // One sentence each, in its spoken form; a text that ends in a full stop of its own
    // ("Sept.") takes no other.
    QString text;
    for (const QString& part : said) {
        if (!text.isEmpty())
            text += text.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
        text += qt::SpokenForm(part);
    }
    lastNotification_ = text;
    if (!window_ || !QAccessible::isActive()) return;  // nobody listens: nothing is made
    if (!announcer_) announcer_ = new qt::Announcer(window_.get());
    announcer_->Say(text);
}

void QtToolkit::Announce(const std::string& text) {
    if (!text.empty()) announcements_ << Latin1(text);
}

QWidget* QtToolkit::WidgetOf(int id) const {
    if (id == 0) return window_.get();
    const Control* control = Find(id);
    return control ? control->widget : nullptr;
}

const QtToolkit::Control* QtToolkit::Find(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
}

ToolkitStart QtToolkit::InitToolkit() {
    if (QApplication::instance()) return {};  // an application made by the host, e.g. a test
    qt::StartedApplication started = qt::StartApplication();
    application_ = std::move(started.application);
    fontWarmUp_.Join();
    if (application_) {
        busWarmUp_.Start();
        databaseWarmUp_.Start();
        quitSignals_ = std::make_unique<qt::QuitSignals>([this] { events_.Push(CloseRequest, 0); });
    }
    return started.start;
}

void QtToolkit::OpenMainWindow(int, int x, int y, int w, int h, const std::string& title, int) {
    controls_.clear();
    pending_.Clear();
    qt::InstallAccessibility();
    window_ = std::make_unique<qt::MainWindowWidget>(events_);
    window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                            Qt::WindowCloseButtonHint);
    window_->setWindowTitle(Latin1(title));
    // Never smaller than the inner size, and free to grow: a window manager offers maximising
    // only to a window that may change its size. Grown, the window shows more background. On a
    // screen too small for it, it scrolls its controls instead.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(x, y, w, h);
    canvas_ = qt::WindowScroller::Fit(*window_, QSize(w, h), room.size());
    window_->move(canvas_ == window_.get() ? QPoint(x, y) : room.topLeft());
    ApplyWindowIcon();
    if (busWarmUp_.SearchingForBus()) {
        // The main thread would only wait for the bus: it makes its font engines meanwhile. A
        // named bus is connected too soon for that (an engine begun would delay the window).
        std::vector<QFont> fonts{QGuiApplication::font()};
        for (const auto& [handle, font] : fonts_) fonts.push_back(font);
        qt::MakeFontEnginesWhile(fonts, [this] { return busWarmUp_.Connecting(); });
    }
    busWarmUp_.Join();  // the window is shown with the connection made
    // With a screen reader listening, the window becomes active only once the reader can hear
    // it do so.
    qt::WaitForAccessibilityBridge(AccessibilityBridgeWaitMs);
    window_->show();
    // The window holds the focus itself, so that activation hands it to no control and the
    // first Tab goes to the first control in creation order.
    window_->setFocus();
}

FontHandle QtToolkit::LoadFontFace(int fontId, const std::string& face, int points) {
    if (fontId == 0 || points <= 0) return 0;
    QFont font(Latin1(face), points, QFont::Normal, false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    fonts_.insert_or_assign(fontId, font);
    return fontId;
}

PictureRef QtToolkit::MakePictureFromBmp(int pictureId, std::span<const unsigned char> bmp) {
    const QImage image = Decode(bmp, "bmp");
    if (image.isNull()) return 0;
    QPixmap picture = QPixmap::fromImage(image);
    if (const auto old = pictureIds_.find(pictureId); old != pictureIds_.end())
        pictures_.erase(old->second);
    const PictureRef handle = ++picturesMade_;
    pictures_.emplace(handle, std::move(picture));
    pictureIds_.insert_or_assign(pictureId, handle);
    return handle;
}

PictureRef QtToolkit::PictureHandle(int pictureId) {
    const auto found = pictureIds_.find(pictureId);
    return found == pictureIds_.end() ? 0 : found->second;
}

// The control under id if it is of `kind` (it takes the look of a new control at the next flush),
// else a new one from make(); a control of another kind under id is destroyed first.
template <class Widget, class Make>
std::pair<Widget*, bool> QtToolkit::ReuseOrCreate(int id, Kind kind, bool fillsBackground,
                                                  Make make) {
    if (const auto found = controls_.find(id); found != controls_.end()) {
        if (found->second.kind == kind) {
            pending_.StageNewLook(id, fillsBackground);
            return {static_cast<Widget*>(found->second.widget), true};
        }
        delete found->second.widget;
        controls_.erase(found);
    }
    pending_.Forget(id);  // a new control is shown, with nothing staged
    Widget* made = make();
    controls_.insert_or_assign(id, Control(kind, made));
    return {made, false};
}

void QtToolkit::CreateCheckBox(int id, int x, int y, int w, int h, const std::string& text) {
    if (!window_) return;
    const auto [box, reused] = ReuseOrCreate<QCheckBox>(
        id, Kind::CheckBox, false, [&] { return new qt::CheckBoxControl(events_, id, canvas_); });
    if (reused) {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    box->setText(Latin1(text));
    box->setGeometry(x, y, w, h);
    box->show();
}

void QtToolkit::CreateButton(int id, int x, int y, int w, int h, const std::u8string& text) {
    if (!window_) return;
    QPushButton* button = ReuseOrCreate<QPushButton>(id, Kind::Button, false, [&] {
                              return new qt::ButtonControl(events_, id, canvas_);
                          }).first;
    button->setText(Utf8(text));
    button->setGeometry(x, y, w, h);
    button->show();
}

void QtToolkit::CreateFrame(int id, int x, int y, int w, int h, const std::string& text,
                            int flags) {
    if (!window_) return;
    QWidget* frame = nullptr;
    if (flags & FrameSunken) {
        frame = ReuseOrCreate<QFrame>(id, Kind::SunkenFrame, false, [&] {
                    auto* sunken = new QFrame(canvas_);
                    sunken->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                    sunken->setLineWidth(SunkenLineWidth);
                    MakeInert(sunken);
                    return sunken;
                }).first;
        frame->setGeometry(x, y, w, h);
    } else {
        auto* group = ReuseOrCreate<qt::GroupBoxControl>(id, Kind::GroupBox, false, [&] {
                          auto* made = new qt::GroupBoxControl(canvas_);
                          MakeInert(made);
                          return made;
                      }).first;
        group->SetCaption(Latin1(text));
        group->Place(QRect(x, y, w, h));
        frame = group;
    }
    StackFramesAndPictures(frame);
    frame->show();
}

// Frames lie below the controls they enclose; pictures lie below everything else.
void QtToolkit::StackFramesAndPictures(QWidget* frame) {
    frame->lower();
    for (const auto& [id, control] : controls_)
        if (control.kind == Kind::Picture) control.widget->lower();
}

void QtToolkit::CreateTextField(int id, int x, int y, int w, int h, const std::string& text,
                                int flags) {
    if (!window_) return;
    QLabel* label = ReuseOrCreate<QLabel>(id, Kind::TextField, true, [&] {
                        auto* made = new QLabel(canvas_);
                        made->setTextFormat(Qt::PlainText);
                        made->setWordWrap(true);
                        made->setAutoFillBackground(true);
                        made->setLineWidth(SunkenLineWidth);
                        // Without this Qt indents the text of a framed label from the edge it is
                        // aligned to, and the first line would start well below the top edge
                        // inside the border.
                        made->setIndent(0);
                        MakeInert(made);
                        return made;
                    }).first;
    const Qt::Alignment alignment =
        Qt::AlignTop | ((flags & TextCentred) ? Qt::AlignHCenter : Qt::AlignLeft);
    if (label->alignment() != alignment) label->setAlignment(alignment);
    const int frameStyle = (flags & TextSunkenBorder) ? (QFrame::Panel | QFrame::Sunken) : 0;
    if (label->frameStyle() != frameStyle) label->setFrameStyle(frameStyle);
    ShowFieldText(id, *label, text);
    // Unchanged, a place is left alone: setting it, even to the same, makes Qt work out again
    // at the next paint which parts of the window its opaque controls cover.
    if (const QRect place(x, y, w, h); label->geometry() != place) label->setGeometry(place);
    if (keyboard_) keyboard_->Adopt(id, label);
    if (label->isHidden()) label->show();
}

void QtToolkit::ShowFieldText(int id, QLabel& label, const std::string& text) {
    Control& control = controls_.at(id);
    if (control.shown && control.text == text) return;
    const QString fieldText = FieldText(text);
    if (label.text() != fieldText) label.setText(fieldText);
    SetSpokenText(&label, text);
    control.text = text;
    control.shown = true;
}

void QtToolkit::CreateDropDownList(int id, int x, int y, int w, int h) {
    if (!window_) return;
    const auto [list, reused] = ReuseOrCreate<qt::DropDownList>(id, Kind::DropDownList, false, [&] {
        if (!listStyle_) listStyle_ = std::make_unique<qt::ListBelowFieldStyle>();
        return new qt::DropDownList(events_, id, *listStyle_, canvas_);
    });
    if (reused) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    list->Place(QRect(x, y, w, h));
    list->show();
}

void QtToolkit::CreatePictureControl(int id, int x, int y, int w, int h, PictureRef picture) {
    if (!window_) return;
    const auto [control, reused] = ReuseOrCreate<qt::PictureControl>(id, Kind::Picture, false, [&] {
        auto* made = new qt::PictureControl(events_, id, canvas_);
        made->lower();
        return made;
    });
    if (reused) {
        controls_.at(id).named = false;  // cleared at the flush unless named again
        qt::ResetAccessibleChecked(control);
    }
    const auto found = pictures_.find(picture);
    control->SetPicture(found == pictures_.end() ? QPixmap() : found->second, QRect(x, y, w, h));
    if (keyboard_) keyboard_->Adopt(id, control);
    if (control->isHidden()) control->show();
}

void QtToolkit::AppendItem(int id, int position, const std::string& text) {
    const Control* control = Find(id);
    if (!control || control->kind != Kind::DropDownList) return;
    auto* list = static_cast<QComboBox*>(control->widget);
    const QSignalBlocker quiet(list);  // the first item becomes current without a user choice
    if (position < 0 || position > list->count())
        list->addItem(Latin1(text));
    else
        list->insertItem(position, Latin1(text));
}

void QtToolkit::SetState(int id, int value) {
    const Control* control = Find(id);
    if (!control) return;
    const QSignalBlocker quiet(control->widget);
    if (control->kind == Kind::CheckBox)
        static_cast<QCheckBox*>(control->widget)->setChecked(value != 0);
    else if (control->kind == Kind::DropDownList)
        static_cast<QComboBox*>(control->widget)->setCurrentIndex(value);
}

int QtToolkit::GetState(int id) {
    const Control* control = Find(id);
    if (!control) return 0;
    if (control->kind == Kind::CheckBox)
        return static_cast<QCheckBox*>(control->widget)->isChecked() ? 1 : 0;
    if (control->kind == Kind::DropDownList)
        return static_cast<QComboBox*>(control->widget)->currentIndex();
    return 0;
}

void QtToolkit::SetText(int id, const std::string& text) {
    if (id == 0) {
        if (window_) window_->setWindowTitle(Latin1(text));
        return;
    }
    const Control* control = Find(id);
    if (!control) return;
    switch (control->kind) {
        case Kind::CheckBox:
            static_cast<QCheckBox*>(control->widget)->setText(Latin1(text));
            break;
        case Kind::Button:
            static_cast<QPushButton*>(control->widget)->setText(Utf8(text));
            break;
        case Kind::GroupBox: {
            auto* group = static_cast<qt::GroupBoxControl*>(control->widget);
            group->SetCaption(Latin1(text));
            break;
        }
        case Kind::TextField:
            ShowFieldText(id, *static_cast<QLabel*>(control->widget), text);
            break;
        default:
            break;
    }
}

void QtToolkit::SetFont(int id, FontHandle font) {
    QWidget* widget = WidgetOf(id);
    if (!widget) return;
    const auto found = fonts_.find(font);
    pending_.SetFont(id, *widget,
                     found == fonts_.end() ? std::nullopt : std::optional<QFont>(found->second));
}

void QtToolkit::SetAccessibleName(int id, const std::string& name) {
    QWidget* widget = WidgetOf(id);
    if (!widget) return;
    if (const auto found = controls_.find(id); found != controls_.end()) {
        found->second.shown = false;  // a field's spoken name is no longer its text
        found->second.named = true;
    }
    if (qt::OutsideAccessibleTree(widget)) return;
    const QString spoken = Latin1(SpokenForm(name));
    if (widget->accessibleName() != spoken) widget->setAccessibleName(spoken);
}

void QtToolkit::SetAccessibleChecked(int id, bool checked) {
    if (QWidget* widget = WidgetOf(id)) qt::SetAccessibleChecked(widget, checked);
}

void QtToolkit::GroupKeys(const std::string& name, const std::string& description,
                          std::span<const PictureKey> keys, std::span<const int> decorations) {
    if (!window_) return;
    delete keyboard_;
    keyboard_ = new qt::KeyboardFocus(events_, keys, decorations, canvas_);
    keyboard_->setAccessibleName(Latin1(SpokenForm(name)));
    keyboard_->setAccessibleDescription(Latin1(SpokenForm(description)));
    for (const auto& [id, control] : controls_) keyboard_->Adopt(id, control.widget);
}

void QtToolkit::SetHidden(int id, int hidden) {
    if (WidgetOf(id)) pending_.StageHidden(id, hidden != 0);
}

void QtToolkit::SetEnabled(int id, bool enabled) {
    if (QWidget* widget = WidgetOf(id); widget && widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}

void QtToolkit::SetColor(int id, int which, int color) {
    QWidget* widget = WidgetOf(id);
    if (!widget) return;
    if (which == ColorText) {
        pending_.SetColor(id, *widget, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text},
                          ColourOf(color), false);
    } else if (which == ColorBackground) {
        pending_.SetColor(id, *widget, {QPalette::Window}, ColourOf(color), true);
    }
}

int QtToolkit::WaitForEvent() {
    ApplyPendingChanges();
    // Each pass blocks in Qt until something arrives and dispatches it; widgets queue ours.
    while (events_.Empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qt::RaisedEvent event = events_.Pop();
    userInput_ = event.kind == ControlEvent;
    if (event.flipTick) FlipTick(event.control);
    if (event.kind != CloseRequest) eventControl_ = event.control;
    eventPayload_ = std::move(event.payload);
    return event.kind;
}

std::span<const unsigned char> QtToolkit::EventPayload() {
    return eventPayload_;
}

void QtToolkit::PostEvent(int kind, int control, std::span<const unsigned char> payload) {
    // Qt takes ownership of the event and delivers it on the receiver's (the main) thread,
    // waking WaitForEvent.
    auto* event = new qt::PostedEvent(kind, control,
                                      std::vector<unsigned char>(payload.begin(), payload.end()));
    qt::HandOverSent(event);
    QCoreApplication::postEvent(postedEvents_.get(), event);
}

void QtToolkit::StartTimer(int timerId, int milliseconds) {
    std::unique_ptr<QTimer>& timer = timers_[timerId];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, postedEvents_.get(),
                         [this, timerId] { events_.Push(TimerEvent, timerId); });
    }
    timer->start(std::max(0, milliseconds));  // a running timer starts over
}

void QtToolkit::StopTimer(int timerId) {
    if (const auto found = timers_.find(timerId); found != timers_.end()) found->second->stop();
}

void QtToolkit::FlipTick(int id) {
    const Control* control = Find(id);
    if (!control || control->kind != Kind::CheckBox) return;
    auto* box = static_cast<QCheckBox*>(control->widget);
    const QSignalBlocker quiet(box);
    box->setChecked(!box->isChecked());
}

void QtToolkit::EndBySignal() const {
    if (quitSignals_) quitSignals_->EndBySignal();
}

int QtToolkit::EventControl() {
    return eventControl_;
}

void QtToolkit::ReleaseAll() {
    timers_.clear();
    pictureIds_.clear();
    pictures_.clear();
    controls_.clear();
    canvas_ = nullptr;
    window_.reset();
    fonts_.clear();
    events_.Clear();
    eventPayload_.clear();
    pending_.Clear();
}

}  // namespace melvora
