#pragma once

// The level's registered classes are made by name, never named in code; counting them here links
// their registrations into every program that loads or compiles levels.
int CountLevelClasses();
