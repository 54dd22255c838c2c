// game/rooms/model_pictures.h: the pass a front-end room runs over its buttons at creation: a
// button that stands for a found hidden model shows the model's picture once the model has been
// opened in the viewer (section "ModelsViewed" of the open save), the new-model picture before.
#pragma once
#include "object/object_base.h"

// Runs the pass over every obj_button with the current user's save open as the ini document.
void Rooms_ModelPictures(QXObjectBase* self, QXObjectBase* other);
