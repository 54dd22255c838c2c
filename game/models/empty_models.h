// game/models/empty_models.h: the model scripts that still run the form with no vertices (the
// list in empty_models.inc), for the command and tests that show what remains.
#pragma once
#include "models/model_form.h"
#include "object/code.h"

#include <span>

// One stand-in: its code-table function and its description.
struct ModelEmptyEntry {
    CompiledScriptFn script;
    const ModelScript* form;
};

// Every stand-in, in the list's order.
std::span<const ModelEmptyEntry> ModelForm_EmptyEntries();
