/*
 * Holds looks and visibility by control id until Flush applies them, looks first and visibility
 * second. A look staged for an id diverts later font and colour calls into it; without one they go
 * straight to the widget and drop the remembered look. That memory lets Flush skip an equal look,
 * so it must be dropped whenever the widget changes by another route.
 */
#include "ui/qt/PendingChanges.h"

#include <utility>

#include <QWidget>

namespace melvora::qt {

static_assert(QPalette::NColorRoles <= 32, "a look keeps its colour roles in 32 bits");

bool PendingChanges::Look::operator==(const Look& other) const {
    if (font != other.font || setRoles != other.setRoles ||
        fillsBackground != other.fillsBackground) {
        return false;
    }
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        if ((setRoles >> role & 1u) && colours[role] != other.colours[role]) return false;
    return true;
}

void PendingChanges::Look::SetColour(QPalette::ColorRole role, const QColor& colour) {
    // WindowText (role 0) and Window (role 10) together give setRoles 0x401; PutOn and the
    // comparison read colours only where a bit is set.
    setRoles |= 1u << role;
    colours[role] = colour;
}

// Setting a font, palette or fill that a widget already has changes and repaints nothing.
void PendingChanges::Look::PutOn(QWidget& widget) const {
    if (font)
        widget.setFont(*font);
    else if (widget.testAttribute(Qt::WA_SetFont))
        widget.setFont(QFont());
    if (setRoles != 0) {
        // Starting from the widget's present palette would keep colours of an earlier look that
        // this one no longer sets.
        QPalette palette;  // every role unset, so inherited, but those of this look
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (setRoles >> role & 1u)
                palette.setColor(static_cast<QPalette::ColorRole>(role), colours[role]);
        widget.setPalette(palette);
    } else if (widget.testAttribute(Qt::WA_SetPalette)) {
        widget.setPalette(QPalette());
    }
    widget.setAutoFillBackground(fillsBackground);
}

void PendingChanges::StageNewLook(int id, bool fillsBackground) {
    hidden_.erase(id);
    Look look;
    look.fillsBackground = fillsBackground;
    // Replaces any look already staged, so fonts and colours given before the re-creation are
    // lost.
    looks_.insert_or_assign(id, std::move(look));
}

void PendingChanges::SetFont(int id, QWidget& widget, const std::optional<QFont>& font) {
    if (const auto look = looks_.find(id); look != looks_.end()) {
        look->second.font = font;
        return;
    }
    flushed_.erase(id);  // the widget's look is no longer the one flushed
    widget.setFont(font.value_or(QFont()));
}

void PendingChanges::SetColor(int id, QWidget& widget,
                              std::initializer_list<QPalette::ColorRole> roles,
                              const QColor& colour, bool fillsBackground) {
    if (const auto look = looks_.find(id); look != looks_.end()) {
        for (const QPalette::ColorRole role : roles) look->second.SetColour(role, colour);
        // Once on, the fill stays on: a later text colour passes false and must not undo it.
        look->second.fillsBackground = look->second.fillsBackground || fillsBackground;
        return;
    }
    flushed_.erase(id);
    // Unlike PutOn, this starts from the present palette, so roles set earlier keep their colours.
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role : roles) palette.setColor(role, colour);
    if (fillsBackground) widget.setAutoFillBackground(true);
    widget.setPalette(palette);
}

void PendingChanges::Forget(int id) {
    hidden_.erase(id);
    looks_.erase(id);
    flushed_.erase(id);
}

void PendingChanges::Clear() {
    hidden_.clear();
    looks_.clear();
    flushed_.clear();
}

void PendingChanges::Flush(const WidgetLookup& widgetOf) {
    for (auto& [id, look] : looks_) {
        QWidget* widget = widgetOf(id);
        // A look whose widget is gone is dropped by the clear below, not kept for a later flush.
        if (!widget) continue;
        auto flushed = flushed_.find(id);
        if (flushed != flushed_.end() && flushed->second == look) continue;
        look.PutOn(*widget);
        if (flushed == flushed_.end())
            flushed_.emplace(id, std::move(look));
        else
            flushed->second = std::move(look);
    }
    looks_.clear();
    for (const auto& [id, hidden] : hidden_) {
        QWidget* widget = widgetOf(id);
        // isHidden, not isVisible: a child of a window not yet shown is invisible without being
        // hidden itself.
        if (widget && widget->isHidden() != hidden) widget->setVisible(!hidden);
    }
    hidden_.clear();
}

}  // namespace melvora::qt
