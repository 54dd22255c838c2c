// game/scripts/text/draw_text_ext_transformed_outline.cpp: draw_text_ext_transformed_outline: text
// with a black eight-way outline of a given width under it, leaving the draw colour the text's.
#include "framework/game_code.h"

// (x, y, string, separation, width, x scale, y scale, angle, outline width, colour) -> 0.
RValue* cll_Script_draw_text_ext_transformed_outline(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                                     RValue** args)
{
    ScopedStackFrame frame("cll_Script_draw_text_ext_transformed_outline", 0);
    Game_ResultZero(result);
    const double x = rvalue_real(Game_Arg(argc, args, 0)), y = rvalue_real(Game_Arg(argc, args, 1));
    RValue* rest[6] = {Game_Arg(argc, args, 2), Game_Arg(argc, args, 3), Game_Arg(argc, args, 4),
                       Game_Arg(argc, args, 5), Game_Arg(argc, args, 6), Game_Arg(argc, args, 7)};
    const double w = rvalue_real(Game_Arg(argc, args, 8)), d = w * 0.707;
    auto draw = [&](double dx, double dy) {
        GameValue tx(x + dx), ty(y + dy);
        Game_CallDiscard(bf::draw_text_ext_transformed, self, other,
                         {tx.p(), ty.p(), rest[0], rest[1], rest[2], rest[3], rest[4], rest[5]});
    };
    Game_CallNumbers(bf::draw_set_colour, self, other, {0});
    const double offsets[8][2] = {{-d, -d}, {d, d}, {-d, d}, {d, -d}, {0, -w}, {0, w}, {-w, 0}, {w, 0}};
    for (const auto& o : offsets)
        draw(o[0], o[1]);
    Game_CallDiscard(bf::draw_set_colour, self, other, {Game_Arg(argc, args, 9)});
    draw(0, 0);
    return result;
}
