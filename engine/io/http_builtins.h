// io/http_builtins.h: http_get, http_get_file, http_post_string and http_request.
#pragma once

// Registers the HTTP builtins (called with the file builtins).
void RegisterHttpBuiltins();
