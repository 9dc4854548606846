#pragma once

// The "collision" and "staticgeom" resource handlers; the application registers them with the
// engine's handlers at start-up.
void RegisterStaticResourceHandlers();
void UnregisterStaticResourceHandlers();
