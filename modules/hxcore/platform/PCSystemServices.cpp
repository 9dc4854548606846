/*
 * Ties the service hooks to the random generator and the language list; after Shutdown no language
 * is available until Configure runs again.
 */
#include "hxcore/platform/PCSystemServices.h"

#include "hxcore/Random.h"
#include "hxcore/platform/SystemInformation.h"

#include <new>

SystemServices* SystemServices::Create() { return new (std::nothrow) PCSystemServices(); }

void SystemServices::Destroy(SystemServices* services) { delete services; }

void PCSystemServices::Initialise() { Random::SeedAndWarm(812734682); }

void PCSystemServices::Shutdown() { GetSystemInformation()->FreeLanguageList(); }
