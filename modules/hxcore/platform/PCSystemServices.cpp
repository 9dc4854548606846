#include "hxcore/platform/PCSystemServices.h"

#include "hxcore/platform/SystemInformation.h"

#include <new>

SystemServices* SystemServices::Create() { return new (std::nothrow) PCSystemServices(); }

void SystemServices::Destroy(SystemServices* services) { delete services; }

void PCSystemServices::Initialise() {}

void PCSystemServices::Shutdown() { GetSystemInformation()->FreeLanguageList(); }
