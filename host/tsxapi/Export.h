// Export.h — what the host library shows to its callers. Everything else in
// it is hidden (the build's default), so the module can only reach the
// C interface and the application only the inspection API.
#pragma once

#define TSXAPI_EXPORT __attribute__((visibility("default")))
