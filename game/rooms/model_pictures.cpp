// game/rooms/model_pictures.cpp: the model-picture pass over a room's buttons (buttons without a
// model, my_model -1, keep their picture; so do models not found yet).
#include "rooms/model_pictures.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"

#include "io/ini_builtins.h"

#include <string>

namespace {
constexpr double kNewModelPicture = 33;

// The picture of each model that has one, by model number.
constexpr struct {
    int32_t model;
    double picture;
} kModelPictures[] = {{0, 105},  {1, 81},  {4, 91},  {5, 102}, {6, 98},  {7, 106}, {10, 93}, {12, 103},
                      {13, 97},  {14, 86}, {15, 110}, {16, 107}, {17, 80}, {18, 100}, {19, 96}, {21, 94},
                      {23, 104}, {25, 101}, {27, 90}, {28, 84}, {29, 108}, {30, 95}, {31, 109}, {32, 82},
                      {33, 83},  {34, 87}, {36, 85}, {37, 99}, {38, 92}, {39, 88}, {41, 89}, {42, 111}};
}  // namespace

// Every button with a found model: its own picture once viewed, else the new-model picture.
void Rooms_ModelPictures(QXObjectBase* self, QXObjectBase* other)
{
    Game_With(kObjButton, self, other, [](QXObjectBase* b, QXObjectBase* o) {
        RValue* model = Game_Instance(b, iv::my_model);
        if (Game_Equal(rvalue_real(model), -1))
            return;
        RValue* found = rvalue_kind(Game_Global(gv::collected_models)) == VALUE_ARRAY
                            ? rvalue_array_cell(Game_Global(gv::collected_models), int32_t(rvalue_real(model)))
                            : nullptr;
        if (!found || !Game_Greater(rvalue_real(found), 0.5))
            return;
        const std::string key = std::to_string(int64_t(rvalue_real(model)));
        const double stored = ini_read_real_native("ModelsViewed", key.c_str(), 0);
        const double viewed = Game_CallNumbers(bf::round, b, o, {Game_CallNumbers(bf::clamp, b, o, {stored, 0, 1})});
        RValue* image = Game_Instance(b, iv::image);
        if (!Game_Greater(viewed, 0.5)) {
            rvalue_set_real(image, kNewModelPicture);
            return;
        }
        for (const auto& m : kModelPictures)
            if (Game_Equal(rvalue_real(model), m.model))
                rvalue_set_real(image, m.picture);
    });
}
