#include "ui/qt/PendingChanges.h"

#include <utility>

#include <QWidget>

namespace melvora::qt {

void PendingChanges::StageNewLook(int id, const QPalette& inherited, bool fillsBackground) {
    Look look;
    look.palette = inherited;
    look.palette.setResolveMask(0);  // every role inherited
    look.fillsBackground = fillsBackground;
    looks_.insert_or_assign(id, std::move(look));
}

void PendingChanges::SetFont(int id, QWidget& widget, const std::optional<QFont>& font) {
    if (const auto look = looks_.find(id); look != looks_.end()) {
        look->second.font = font;
        return;
    }
    widget.setFont(font.value_or(QFont()));
}

void PendingChanges::SetColor(int id, QWidget& widget,
                              std::initializer_list<QPalette::ColorRole> roles,
                              const QColor& colour, bool fillsBackground) {
    const auto look = looks_.find(id);
    QPalette palette = look != looks_.end() ? look->second.palette : widget.palette();
    for (const QPalette::ColorRole role : roles) palette.setColor(role, colour);
    if (look != looks_.end()) {
        look->second.palette = palette;
        look->second.fillsBackground = look->second.fillsBackground || fillsBackground;
        return;
    }
    if (fillsBackground) widget.setAutoFillBackground(true);
    widget.setPalette(palette);
}

void PendingChanges::Forget(int id) {
    hidden_.erase(id);
    looks_.erase(id);
}

void PendingChanges::Clear() {
    hidden_.clear();
    looks_.clear();
}

void PendingChanges::Flush(const WidgetLookup& widgetOf) {
    // Setting a font, palette or fill that a widget already has changes and repaints nothing.
    for (const auto& [id, look] : looks_) {
        QWidget* widget = widgetOf(id);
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
    looks_.clear();
    for (const auto& [id, hidden] : hidden_) {
        QWidget* widget = widgetOf(id);
        if (widget && widget->isHidden() != hidden) widget->setVisible(!hidden);
    }
    hidden_.clear();
}

}  // namespace melvora::qt
