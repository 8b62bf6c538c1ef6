#pragma once

#include <array>
#include <cstdint>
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
//   and repaints nothing; a look equal to the one the last flush gave the same widget is not
//   put on it again at all.
//
// Nothing here looks at or changes a widget except SetFont and SetColor (for a control with
// no staged look) and Flush.
class PendingChanges {
public:
    using WidgetLookup = std::function<QWidget*(int id)>;

    void StageHidden(int id, bool hidden) { hidden_[id] = hidden; }
    // The widget under id is created again: shown, with no visibility staged, and back to the
    // inherited font and palette (and the background fill its kind starts with) once flushed;
    // until then it keeps its present look.
    void StageNewLook(int id, bool fillsBackground);
    // Font and colour of the control: staged on top of a staged new look, else set at once.
    void SetFont(int id, QWidget& widget, const std::optional<QFont>& font);
    void SetColor(int id, QWidget& widget, std::initializer_list<QPalette::ColorRole> roles,
                  const QColor& colour, bool fillsBackground);
    // A new widget under id: nothing staged for it, nor remembered of an earlier one, counts.
    void Forget(int id);
    void Clear();

    // Puts every staged change on the widgets `widgetOf` finds, only where it differs, and
    // empties the stage.
    void Flush(const WidgetLookup& widgetOf);

private:
    // A control's own font and colours; what it does not set it inherits.
    struct Look {
        std::optional<QFont> font;   // none: the inherited font
        std::uint32_t setRoles = 0;  // bit r: colours[r] is the control's own colour of role r
        std::array<QColor, QPalette::NColorRoles> colours{};
        bool fillsBackground = false;

        bool operator==(const Look& other) const;
        void SetColour(QPalette::ColorRole role, const QColor& colour);
        void PutOn(QWidget& widget) const;
    };

    std::map<int, bool> hidden_;  // id -> hidden
    std::map<int, Look> looks_;
    std::map<int, Look> flushed_;  // the look the last flush put on the widget under id
};

}  // namespace melvora::qt
