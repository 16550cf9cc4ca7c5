// Per-user settings, standing in for the current user's registry values.
// They live in an INI file: the key path is the section ("Software\DataAccess"), the value
// name the key. The file is $POINTZERO_REGISTRY when set, else
// $XDG_CONFIG_HOME/pointzero/registry.ini (~/.config when XDG_CONFIG_HOME is unset).
#pragma once
#include <optional>
#include <string>

std::string UserSettingsFileName();
// The value, or nothing when the file, the key or the value is missing.
std::optional<std::string> ReadUserSetting(const std::string& keyPath, const std::string& valueName);
