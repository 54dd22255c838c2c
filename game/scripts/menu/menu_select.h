// game/scripts/menu/menu_select.h: the key highlight's moves through the menu items' numbers
// (the instances of obj_menu_item and its children, by their `index`), shared by the four
// selection scripts and the first-item selection.
#pragma once
#include "framework/game_code.h"

// A move through the numbers: to the number one lower or higher, or to the last or first item.
enum class MenuMove { Up, Down, UpWrap, DownWrap };

// Moves the highlight from the calling item along move, passing disabled items on in the
// direction of travel (through the other end only by a disabled end item or a wrap move). The
// calling item loses its highlight only when a target number exists; a screen without an enabled
// item to reach (a full round of hand-ons) keeps its highlight where it was.
void MenuSelect_Move(QXObjectBase* caller, QXObjectBase* other, MenuMove move);
// Highlights the first enabled item numbered first, first + 1, ... while key navigation is on.
void MenuSelect_First(QXObjectBase* self, QXObjectBase* other, double first);
