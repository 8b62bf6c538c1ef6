#include "ui/qt/QtToolkit.h"

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "ui/qt/Application.h"
#include "ui/qt/ControlWidgets.h"

namespace melvora {
namespace {

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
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

// What a screen reader speaks for a field: its text with the line breaks read as blanks.
QString SpokenText(const std::string& text) {
    QString spoken = Latin1(text);
    spoken.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    spoken.replace(QChar(u'\r'), QChar(u' '));
    return spoken;
}

void SetSpokenText(QLabel* label, const std::string& text) {
    const QString spoken = SpokenText(text);
    if (label->accessibleName() != spoken) label->setAccessibleName(spoken);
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

void QtToolkit::SetWindowIconPng(std::span<const unsigned char> png) {
    iconPng_.assign(png.begin(), png.end());
    ApplyWindowIcon();
}

void QtToolkit::ApplyWindowIcon() {
    if (!window_ || iconPng_.empty()) return;
    const QImage icon = Decode(iconPng_, "png");
    if (!icon.isNull()) window_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

QWidget* QtToolkit::WidgetOf(int id) const {
    ApplyPendingChanges();
    return Lookup(id);
}

void QtToolkit::ApplyPendingChanges() const {
    ApplyPendingLooks();
    ApplyPendingVisibility();
}

QWidget* QtToolkit::Lookup(int id) const {
    if (id == 0) return window_.get();
    const Control* control = Find(id);
    return control ? control->widget : nullptr;
}

const QtToolkit::Control* QtToolkit::Find(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
}

QWidget* QtToolkit::Reusable(int id, Kind kind) {
    pendingHidden_.erase(id);  // a new control is shown
    pendingLooks_.erase(id);
    const auto found = controls_.find(id);
    if (found == controls_.end()) return nullptr;
    if (found->second.kind == kind) return found->second.widget;
    delete found->second.widget;
    controls_.erase(found);
    return nullptr;
}

void QtToolkit::Register(int id, Kind kind, QWidget* widget) {
    controls_[id] = {kind, widget};
}

ToolkitStart QtToolkit::InitToolkit() {
    if (QApplication::instance()) return {};  // an application made by the host, e.g. a test
    qt::StartedApplication started = qt::StartApplication();
    application_ = std::move(started.application);
    return started.start;
}

void QtToolkit::OpenMainWindow(int, int x, int y, int w, int h, const std::string& title, int) {
    controls_.clear();
    pendingLooks_.clear();
    window_ = std::make_unique<qt::MainWindowWidget>(events_);
    window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                            Qt::WindowCloseButtonHint);
    window_->setWindowTitle(Latin1(title));
    // Never smaller than the inner size, and free to grow: a window manager offers maximising
    // only to a window that may change its size. Grown, the window shows more background.
    window_->setMinimumSize(w, h);
    window_->resize(w, h);
    window_->move(x, y);
    ApplyWindowIcon();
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
    const PictureRef handle = ++lastPicture_;
    pictures_.emplace(handle, std::move(picture));
    pictureIds_.insert_or_assign(pictureId, handle);
    return handle;
}

PictureRef QtToolkit::PictureHandle(int pictureId) {
    const auto found = pictureIds_.find(pictureId);
    return found == pictureIds_.end() ? 0 : found->second;
}

void QtToolkit::CreateCheckBox(int id, int x, int y, int w, int h, const std::string& text) {
    if (!window_) return;
    auto* box = static_cast<QCheckBox*>(Reusable(id, Kind::CheckBox));
    if (box) {
        ResetLook(id, false);
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    } else {
        box = new qt::CheckBoxControl(events_, id, window_.get());
        Register(id, Kind::CheckBox, box);
    }
    box->setText(Latin1(text));
    box->setGeometry(x, y, w, h);
    box->show();
}

void QtToolkit::CreateButton(int id, int x, int y, int w, int h, const std::u8string& text) {
    if (!window_) return;
    auto* button = static_cast<QPushButton*>(Reusable(id, Kind::Button));
    if (button) {
        ResetLook(id, false);
    } else {
        button = new qt::ButtonControl(events_, id, window_.get());
        Register(id, Kind::Button, button);
    }
    button->setText(QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                                      static_cast<qsizetype>(text.size())));
    button->setGeometry(x, y, w, h);
    button->show();
}

void QtToolkit::CreateFrame(int id, int x, int y, int w, int h, const std::string& text,
                            int flags) {
    if (!window_) return;
    QWidget* frame = nullptr;
    if (flags & FrameSunken) {
        auto* sunken = static_cast<QFrame*>(Reusable(id, Kind::SunkenFrame));
        if (!sunken) {
            sunken = new QFrame(window_.get());
            sunken->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            sunken->setLineWidth(SunkenLineWidth);
            MakeInert(sunken);
            Register(id, Kind::SunkenFrame, sunken);
        }
        sunken->setGeometry(x, y, w, h);
        frame = sunken;
    } else {
        auto* group = static_cast<qt::GroupBoxControl*>(Reusable(id, Kind::GroupBox));
        if (!group) {
            group = new qt::GroupBoxControl(window_.get());
            MakeInert(group);
            Register(id, Kind::GroupBox, group);
        }
        group->SetCaption(Latin1(text));
        group->Place(QRect(x, y, w, h));
        frame = group;
    }
    ResetLook(id, false);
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
    auto* label = static_cast<QLabel*>(Reusable(id, Kind::TextField));
    if (label) {
        ResetLook(id, true);
    } else {
        label = new QLabel(window_.get());
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        label->setLineWidth(SunkenLineWidth);
        // Without this Qt indents the text of a framed label from the edge it is aligned to,
        // and the first line would start well below the top edge inside the border.
        label->setIndent(0);
        MakeInert(label);
        Register(id, Kind::TextField, label);
    }
    const Qt::Alignment alignment =
        Qt::AlignTop | ((flags & TextCentred) ? Qt::AlignHCenter : Qt::AlignLeft);
    if (label->alignment() != alignment) label->setAlignment(alignment);
    const int frameStyle = (flags & TextSunkenBorder) ? (QFrame::Panel | QFrame::Sunken) : 0;
    if (label->frameStyle() != frameStyle) label->setFrameStyle(frameStyle);
    const QString fieldText = FieldText(text);
    if (label->text() != fieldText) label->setText(fieldText);
    SetSpokenText(label, text);
    label->setGeometry(x, y, w, h);
    label->show();
}

void QtToolkit::CreateDropDownList(int id, int x, int y, int w, int h) {
    if (!window_) return;
    auto* list = static_cast<qt::DropDownList*>(Reusable(id, Kind::DropDownList));
    if (list) {
        ResetLook(id, false);
        const QSignalBlocker quiet(list);
        list->clear();
    } else {
        if (!listStyle_) listStyle_ = std::make_unique<qt::ListBelowFieldStyle>();
        list = new qt::DropDownList(events_, id, *listStyle_, window_.get());
        Register(id, Kind::DropDownList, list);
    }
    list->Place(QRect(x, y, w, h));
    list->show();
}

void QtToolkit::CreatePictureControl(int id, int x, int y, int w, int h, PictureRef picture) {
    if (!window_) return;
    auto* control = static_cast<qt::PictureControl*>(Reusable(id, Kind::Picture));
    if (control) {
        ResetLook(id, false);
        if (!control->accessibleName().isEmpty()) control->setAccessibleName(QString());
    } else {
        control = new qt::PictureControl(events_, id, window_.get());
        Register(id, Kind::Picture, control);
        control->lower();
    }
    const auto found = pictures_.find(picture);
    control->SetPicture(found == pictures_.end() ? QPixmap() : found->second, QRect(x, y, w, h));
    control->show();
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
            static_cast<QPushButton*>(control->widget)->setText(Latin1(text));
            break;
        case Kind::GroupBox: {
            auto* group = static_cast<qt::GroupBoxControl*>(control->widget);
            group->SetCaption(Latin1(text));
            break;
        }
        case Kind::TextField: {
            auto* label = static_cast<QLabel*>(control->widget);
            const QString fieldText = FieldText(text);
            if (label->text() != fieldText) label->setText(fieldText);
            SetSpokenText(label, text);
            break;
        }
        default:
            break;
    }
}

void QtToolkit::SetFont(int id, FontHandle font) {
    QWidget* widget = Lookup(id);
    if (!widget) return;
    const auto found = fonts_.find(font);
    if (const auto look = pendingLooks_.find(id); look != pendingLooks_.end()) {
        look->second.font.reset();
        if (found != fonts_.end()) look->second.font = found->second;
        return;
    }
    widget->setFont(found == fonts_.end() ? QFont() : found->second);
}

void QtToolkit::SetAccessibleName(int id, const std::string& name) {
    QWidget* widget = Lookup(id);
    if (!widget) return;
    const QString spoken = Latin1(name);
    if (widget->accessibleName() != spoken) widget->setAccessibleName(spoken);
}

void QtToolkit::SetHidden(int id, int hidden) {
    if (Lookup(id)) pendingHidden_[id] = hidden != 0;
}

void QtToolkit::SetEnabled(int id, bool enabled) {
    if (QWidget* widget = Lookup(id); widget && widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}

void QtToolkit::ApplyPendingVisibility() const {
    for (const auto& [id, hidden] : pendingHidden_) {
        QWidget* widget = Lookup(id);
        if (widget && widget->isHidden() != hidden) widget->setVisible(!hidden);
    }
    pendingHidden_.clear();
}

void QtToolkit::SetColor(int id, int which, int colour) {
    QWidget* widget = Lookup(id);
    if (!widget || (which != ColorText && which != ColorBackground)) return;
    const auto look = pendingLooks_.find(id);
    QPalette palette = look != pendingLooks_.end() ? look->second.palette : widget->palette();
    const QColor color = ColourOf(colour);
    if (which == ColorText) {
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::ButtonText, color);
        palette.setColor(QPalette::Text, color);
    } else {
        palette.setColor(QPalette::Window, color);
    }
    if (look != pendingLooks_.end()) {
        look->second.palette = palette;
        if (which == ColorBackground) look->second.fillsBackground = true;
        return;
    }
    if (which == ColorBackground) widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

// Back to the look of a new control: the inherited font and palette. The widget keeps its
// present look until the pending looks are applied.
void QtToolkit::ResetLook(int id, bool fillsBackground) {
    Look look;
    look.palette = window_->palette();
    look.palette.setResolveMask(0);  // every role inherited
    look.fillsBackground = fillsBackground;
    pendingLooks_.insert_or_assign(id, std::move(look));
}

void QtToolkit::ApplyPendingLooks() const {
    // Setting a font, palette or fill that a widget already has changes and repaints nothing.
    for (const auto& [id, look] : pendingLooks_) {
        QWidget* widget = Lookup(id);
        if (!widget) continue;
        if (look.font)
            widget->setFont(*look.font);
        else if (widget->testAttribute(Qt::WA_SetFont))
            widget->setFont(QFont());
        if (look.palette.resolveMask() != 0)
            widget->setPalette(look.palette);
        else if (widget->testAttribute(Qt::WA_SetPalette))
            widget->setPalette(QPalette());
        widget->setAutoFillBackground(look.fillsBackground);
    }
    pendingLooks_.clear();
}

int QtToolkit::WaitForEvent() {
    ApplyPendingChanges();
    // Each pass blocks in Qt until something arrives and dispatches it; widgets queue ours.
    while (events_.Empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qt::RaisedEvent event = events_.Pop();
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
    QCoreApplication::postEvent(
        postedEvents_.get(),
        new qt::PostedEvent(kind, control,
                            std::vector<unsigned char>(payload.begin(), payload.end())));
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

int QtToolkit::EventControl() {
    return eventControl_;
}

void QtToolkit::ReleaseAll() {
    timers_.clear();
    pictureIds_.clear();
    pictures_.clear();
    controls_.clear();
    window_.reset();
    fonts_.clear();
    events_.Clear();
    eventPayload_.clear();
    pendingHidden_.clear();
    pendingLooks_.clear();
}

}  // namespace melvora
