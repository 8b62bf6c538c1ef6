#pragma once

namespace melvora::qt {

// Whether assistive technology asks for the desktop's accessibility:
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON, or the accessibility bus's status as Qt's bridge reads it (a
// screen reader on, or accessibility switched on). Asks the running bus service only; never starts
// it.
bool AssistiveTechnologyWanted();

// Qt's accessibility bridge reaches the accessibility bus after the application starts, on
// replies that come later; a window that becomes active before the bridge stands is never
// announced, so a screen reader started first says nothing of the new window. Where assistive
// technology is wanted, this waits (handling events) until the bridge stands, at most
// `limitMs`; elsewhere it returns at once.
void WaitForAccessibilityBridge(int limitMs);

}  // namespace melvora::qt
