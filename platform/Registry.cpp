/*
 * Locates the per-user settings file from the environment and reads single values from it, with
 * the key path as the INI section and the value name as the key. Each read loads the file afresh.
 */
#include "Registry.h"

#include <cstdlib>

#include "IniFiles.h"

std::string UserSettingsFileName() {
  if (const char* f = std::getenv("POINTZERO_REGISTRY"); f && *f) return f;
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.config";
  else base = ".";
  return base + "/pointzero/registry.ini";
}

std::optional<std::string> ReadUserSetting(const std::string& keyPath, const std::string& valueName) {
  std::string key = keyPath;
  while (!key.empty() && (key.front() == '\\' || key.front() == '/')) key.erase(0, 1);
  TMemIniFile ini(UserSettingsFileName());
  if (!ini.ValueExists(key, valueName)) return std::nullopt;
  return ini.ReadString(key, valueName, "");
}
