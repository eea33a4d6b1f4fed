// Compiled by the test run, not linked: once with a key of the table, which
// must compile, and once with a misspelt key, which must not.
#include "project/ExtensionSettings.h"

std::string Read(const marlevo::ExtensionSettings& settings) { return settings.Get(KEY); }
