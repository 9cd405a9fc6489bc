#pragma once
// For screens that rebuild a part of themselves: the one way to empty a layout.
class QLayout;
class QWidget;

// Takes every item out of the layout; their widgets leave the tree at once (so nothing finds
// the old ones) and are deleted once their own events have ended. `manter`, when given, only
// leaves the layout: the caller puts it back.
void esvaziarLayout(QLayout* layout, QWidget* manter = nullptr);
// The same for a widget that leaves: hidden, unparented, deleted later.
void descartarWidget(QWidget* w);
