#pragma once

#include <QString>
#include <QWidget>

namespace melvora::qt {

class KeyboardFocus;

// What assistive technology (AT-SPI on Linux) sees of the window: each key of the keyboard
// picture one push button with a Press action, inside the one control that takes the keyboard
// focus for the keys; no objects for what only repeats the keys (their upper parts and note
// labels); text fields with their text; the drop-down list named as the program names it.
// Installs the interfaces once for the whole process; later calls do nothing.
void InstallAccessibility();

// `text` as a German voice is to say it (see ui/SpokenForm.h); what cannot be Latin-1 stays.
QString SpokenForm(const QString& text);

// `part` stands for one key of `keyboard` to assistive technology.
void MarkKeyPart(QWidget* part, KeyboardFocus* keyboard);
// `widget` only repeats what a key says and is no object of its own to assistive technology.
void MarkDecoration(QWidget* widget);

// Whether a control reads as checked; a change is told to assistive technology.
void SetAccessibleChecked(QWidget* widget, bool checked);
// Back to unchecked for a control created again; tells nothing, since the program sets the
// state again right after, and only a real change is worth telling.
void ResetAccessibleChecked(QWidget* widget);

// Whether `widget` stands for nothing of its own to assistive technology (it only repeats a
// key): nothing said of it would reach anyone, so nothing is said.
bool OutsideAccessibleTree(const QWidget* widget);

// A notification to assistive technology of what changed beside the focus: a screen reader
// speaks each text given to Say at once, wherever the focus is. It lies on the window, paints
// nothing and takes no input.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* window);
    void Say(const QString& text);
};

// Tells assistive technology that the text of a field changed from `before` to `now`.
void TellTextChange(QWidget* field, const QString& before, const QString& now);
// Tells assistive technology that the focus is on key `part` (inside the keyboard control).
void TellKeyFocus(QWidget* part);

}  // namespace melvora::qt
