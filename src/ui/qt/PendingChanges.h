#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

#include <QFont>
#include <QPalette>

class QWidget;

namespace melvora::qt {

// The changes the program makes to controls that must not reach the widgets at once, staged
// here and put on the widgets together by Flush, which the toolkit calls before Qt runs again
// (each wait for an event) and which tests call before they look at widgets:
//
// - Visibility: only the last SetHidden of a handling counts, so a control hidden and shown
//   again within one handling is never hidden at all (hiding a box while it is pressed would
//   drop the press).
// - Looks of re-created controls: a control created again under its id gets the look of a new
//   control of its kind, then what SetFont and SetColor give it. That look reaches the widget
//   only where it differs, so a refresh that re-creates a control with the look it had changes
//   and repaints nothing.
//
// Nothing here looks at or changes a widget except SetFont and SetColor (for a control with
// no staged look) and Flush.
class PendingChanges {
public:
    using WidgetLookup = std::function<QWidget*(int id)>;

    void StageHidden(int id, bool hidden) { hidden_[id] = hidden; }
    // The control under id is created again: back to the inherited font and palette (and the
    // background fill its kind starts with) once flushed; until then it keeps its present look.
    // `inherited` is the palette the control inherits (its window's).
    void StageNewLook(int id, const QPalette& inherited, bool fillsBackground);
    // Font and colour of the control: staged on top of a staged new look, else set at once.
    void SetFont(int id, QWidget& widget, const std::optional<QFont>& font);
    void SetColor(int id, QWidget& widget, std::initializer_list<QPalette::ColorRole> roles,
                  const QColor& colour, bool fillsBackground);
    // A control made new under id: nothing staged for it is still wanted.
    void Forget(int id);
    void Clear();

    // Puts every staged change on the widgets `widgetOf` finds, only where it differs, and
    // empties the stage.
    void Flush(const WidgetLookup& widgetOf);

private:
    struct Look {
        std::optional<QFont> font;  // none: the inherited font
        QPalette palette;           // the roles SetColor set are resolved, the rest inherited
        bool fillsBackground = false;
    };

    std::map<int, bool> hidden_;  // id -> hidden
    std::map<int, Look> looks_;
};

}  // namespace melvora::qt
