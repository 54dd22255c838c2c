// game/scripts/menu/menu_select.cpp: the highlight's moves through the menu items' numbers.
#include "scripts/menu/menu_select.h"

#include "framework/game_assets.h"

#include <vector>

namespace {
// A number of an item.
double Index(QXObjectBase* item) { return rvalue_real(Game_Instance(item, iv::index)); }
bool Disabled(QXObjectBase* item) { return Game_True(Game_Instance(item, iv::disabled)); }

// The first menu item, in the engine's visiting order, whose number matches.
template <class Match>
QXObjectBase* Find(QXObjectBase* self, QXObjectBase* other, Match match)
{
    QXObjectBase* found = nullptr;
    Game_With(kObjMenuItem, self, other, [&](QXObjectBase* s, QXObjectBase*) {
        if (!found && match(Index(s)))
            found = s;
    });
    return found;
}

// The item a move reaches from the item numbered from (n items on the screen), or null.
QXObjectBase* Target(QXObjectBase* self, QXObjectBase* other, MenuMove move, double from, double n)
{
    switch (move) {
    case MenuMove::Up:
        return Find(self, other, [from](double i) { return Game_Equal(i + 1, from); });
    case MenuMove::Down:
        return Find(self, other, [from](double i) { return Game_Equal(i, from + 1); });
    case MenuMove::UpWrap:
        return Find(self, other, [n](double i) { return Game_Equal(i, n); });
    case MenuMove::DownWrap:
        return Find(self, other, [](double i) { return Game_Equal(i, 1); });
    }
    return nullptr;
}

// The move that goes on from a disabled item numbered at.
MenuMove HandOn(MenuMove move, double at, double n)
{
    switch (move) {
    case MenuMove::Up:
        return Game_Equal(at, 1) ? MenuMove::UpWrap : MenuMove::Up;
    case MenuMove::Down:
        return Game_Equal(at, n) ? MenuMove::DownWrap : MenuMove::Down;
    case MenuMove::UpWrap:
        return MenuMove::Up;
    case MenuMove::DownWrap:
        return MenuMove::Down;
    }
    return move;
}
}  // namespace

void MenuSelect_Move(QXObjectBase* caller, QXObjectBase* other, MenuMove move)
{
    const double n = Game_NativeReal(bn::instance_number, caller, other, {double(kObjMenuItem)});
    std::vector<QXObjectBase*> losing;  // the calling item, then each disabled item handed on from
    QXObjectBase* target = nullptr;
    QXObjectBase* from = caller;
    for (double handOns = 0;;) {
        QXObjectBase* next = Target(caller, other, move, Index(from), n);
        if (!next)
            break;
        losing.push_back(from);
        if (!Disabled(next)) {
            target = next;
            break;
        }
        move = HandOn(move, Index(next), n);
        from = next;
        if (++handOns > n)
            return;  // a whole round without an enabled item: nothing changes
    }
    for (QXObjectBase* item : losing)
        rvalue_set_real(Game_Instance(item, iv::highlighted), 0);
    if (target)
        rvalue_set_real(Game_Instance(target, iv::highlighted), 1);
}

void MenuSelect_First(QXObjectBase* self, QXObjectBase* other, double first)
{
    if (!Game_True(Game_Global(gv::key_nav)))
        return;
    const double n = Game_NativeReal(bn::instance_number, self, other, {double(kObjMenuItem)});
    for (double tries = 0; tries <= n; ++tries) {
        QXObjectBase* item = Find(self, other, [first](double i) { return Game_Equal(i, first); });
        if (!item)
            return;
        if (!Disabled(item)) {
            rvalue_set_real(Game_Instance(item, iv::highlighted), 1);
            return;
        }
        first += 1;
    }
}
