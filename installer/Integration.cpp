#include "installer/Integration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "installer/DesktopEntry.h"
#include "installer/ListPaths.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo::installer {
namespace {

// A menu's name for a path below the menu folder: '-' between its folders.
std::string MenuId(std::string relative) {
  for (char& c : relative)
    if (c == '/') c = '-';
  return relative;
}

std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The field code of a template's Exec ("%f", "%F", "%u", "%U"), if any.
std::string FieldCode(const std::string& exec) {
  for (const char* code : {"%f", "%F", "%u", "%U"}) {
    const size_t at = exec.find(code);
    if (at != std::string::npos && at > 0 && exec[at - 1] == ' ' && (at + 2 == exec.size() || exec[at + 2] == ' '))
      return code;
  }
  return "";
}

// An icon name of the theme; a path or an empty text is none.
bool IsIconName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The files of one icon name: every size found in the desktop folder.
void AddIcons(IntegrationPlan& plan, const std::string& sourceFolder, const std::string& iconName,
              const std::string& themeFolder, const char* context, std::set<std::string>& done) {
  if (!IsIconName(iconName) || !done.insert(std::string(context) + "/" + iconName).second) return;
  std::string content;
  for (const int size : kIconSizes) {
    const std::string px = std::to_string(size);
    const std::string source = sourceFolder + iconName + "-" + px + ".png";
    if (FileExists(source) && ReadWholeFile(source, content))
      plan.files.push_back({themeFolder + px + "x" + px + "/" + context + "/" + iconName + ".png", content});
  }
  const std::string svg = sourceFolder + iconName + ".svg";
  if (FileExists(svg) && ReadWholeFile(svg, content))
    plan.files.push_back({themeFolder + "scalable/" + context + "/" + iconName + ".svg", content});
}

// The entries of `types` ("a/b;c/d;").
std::vector<std::string> SplitList(const std::string& types) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < types.size()) {
    size_t end = types.find(';', start);
    if (end == std::string::npos) end = types.size();
    if (end > start) out.push_back(types.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string DirectoryText(const std::string& name, const std::string& icon) {
  std::string text = "[Desktop Entry]\nType=Directory\nName=" + name + "\n";
  if (!icon.empty()) text += "Icon=" + icon + "\n";
  return text;
}

// The group as a submenu of the applications menu, one level per folder of
// the group, holding the group's entries by their desktop file names.
std::string MenuText(const std::vector<std::string>& levels, const std::string& directoryFile,
                     const std::vector<std::string>& entryIds) {
  std::string text =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n";
  std::string indent = "  ";
  for (size_t i = 0; i < levels.size(); ++i) {
    text += indent + "<Menu>\n";
    indent += "  ";
    text += indent + "<Name>" + XmlText(levels[i]) + "</Name>\n";
  }
  text += indent + "<Directory>" + XmlText(directoryFile) + "</Directory>\n";
  text += indent + "<Include>\n";
  for (const std::string& id : entryIds) text += indent + "  <Filename>" + XmlText(id) + "</Filename>\n";
  text += indent + "</Include>\n";
  for (size_t i = 0; i < levels.size(); ++i) {
    indent.resize(indent.size() - 2);
    text += indent + "</Menu>\n";
  }
  return text + "</Menu>\n";
}

}  // namespace

IntegrationPlan PlanIntegration(const InstallList& list, const InstallEnvironment& env, const std::string& destination,
                                bool desktopShortcuts, const std::string& filesFrom) {
  IntegrationPlan plan;
  const std::string title = Cp1252ToUtf8(list.ProductTitle);
  const std::string from = filesFrom.empty() ? destination : filesFrom;
  const std::string desktopData = from + "desktop/";
  auto templateOf = [&](const InstallEntry& entry) {
    return desktopData + LastPart(ListPath(entry.FileName)) + ".desktop";
  };

  // The product's look: the first program that brings its own entry.
  DesktopKeys product;
  for (const InstallEntry& entry : list.entries) {
    const EntryShortcut shortcut = ShortcutOf(entry, env.perUser, destination, from);
    std::string text;
    if (!shortcut.linkName.empty() && shortcut.entry.program && FileExists(templateOf(entry)) &&
        ReadWholeFile(templateOf(entry), text)) {
      product = ParseDesktopKeys(text);
      break;
    }
  }

  const std::string groupPath = WithoutTrailingSlash(ListPath(list.GroupName));
  const std::string group = GroupFolder(env, list);
  std::vector<std::string> levels;
  for (size_t start = 0; start < groupPath.size();) {
    size_t end = groupPath.find('/', start);
    if (end == std::string::npos) end = groupPath.size();
    if (end > start) {
      levels.push_back(groupPath.substr(start, end - start));
      plan.folders.push_back(env.menuFolder + groupPath.substr(0, end) + "/");
    }
    start = end + 1;
  }

  std::vector<std::string> entryIds;
  std::set<std::string> iconsDone;
  const std::string theme = env.dataFolder.empty() ? "" : env.dataFolder + "icons/hicolor/";
  for (const InstallEntry& entry : list.entries) {
    EntryShortcut shortcut = ShortcutOf(entry, env.perUser, destination, from);
    if (shortcut.linkName.empty()) continue;
    DesktopEntry& e = shortcut.entry;
    std::string text;
    if (e.program && FileExists(templateOf(entry)) && ReadWholeFile(templateOf(entry), text)) {
      const DesktopKeys keys = ParseDesktopKeys(text);
      e.genericName = keys.genericName;
      e.comment = keys.comment;
      e.icon = IsIconName(keys.icon) ? keys.icon : "";
      e.categories = keys.categories;
      e.mimeTypes = keys.mimeTypes;
      e.keywords = keys.keywords;
      e.windowClass = keys.windowClass;
      e.fieldCode = FieldCode(keys.exec);
      if (!theme.empty()) {
        AddIcons(plan, desktopData, e.icon, theme, "apps", iconsDone);
        for (const std::string& type : SplitList(keys.mimeTypes)) {
          std::string icon = type;
          for (char& c : icon)
            if (c == '/') c = '-';
          AddIcons(plan, desktopData, icon, theme, "mimetypes", iconsDone);
        }
        const std::string base = LastPart(ListPath(entry.FileName));
        const std::string mime = desktopData + base + "-mime.xml";
        std::string types;
        if (FileExists(mime) && ReadWholeFile(mime, types)) {
          plan.files.push_back({env.dataFolder + "mime/packages/" + base + ".xml", types});
          plan.mime = true;
        }
      }
    }
    // What desktops ask of every entry, from the product where it has no own.
    if (e.comment.empty()) e.comment = entry.Action == kUninstallMarker ? "Removes " + title : title;
    if (e.icon.empty()) e.icon = IsIconName(product.icon) ? product.icon
                                 : e.program         ? "application-x-executable"
                                                     : "text-x-generic";
    if (e.categories.empty()) e.categories = product.categories.empty() ? "Utility;" : product.categories;

    const std::string text2 = DesktopEntryText(e);
    plan.files.push_back({group + shortcut.linkName + ".desktop", text2, false, true});
    plan.menu = true;
    entryIds.push_back(MenuId((groupPath.empty() ? "" : groupPath + "/") + shortcut.linkName) + ".desktop");
    if (shortcut.onDesktop && desktopShortcuts && !env.desktopFolder.empty())
      plan.files.push_back({env.desktopFolder + shortcut.linkName + ".desktop", text2, false, true});
    if (shortcut.onDesktop && e.program && !env.binFolder.empty())
      plan.files.push_back({env.binFolder + LastPart(e.target), e.target, true});
  }

  if (!levels.empty() && !entryIds.empty() && !env.dataFolder.empty() && !env.mergedMenuFolder.empty()) {
    const std::string id = "tandrel-" + MenuId(groupPath);
    plan.files.push_back({env.dataFolder + "desktop-directories/" + id + ".directory",
                          DirectoryText(levels.back(), IsIconName(product.icon) ? product.icon : "folder")});
    plan.files.push_back({env.mergedMenuFolder + id + ".menu", MenuText(levels, id + ".directory", entryIds)});
  }
  return plan;
}

bool StillAsMade(const MadeFile& file) {
  struct stat st {};
  if (lstat(file.path.c_str(), &st) != 0) return false;
  if (file.link) {
    char target[4096];
    const ssize_t n = readlink(file.path.c_str(), target, sizeof target);
    return n >= 0 && std::string(target, static_cast<size_t>(n)) == file.content;
  }
  std::string text;
  return S_ISREG(st.st_mode) && ReadWholeFile(file.path, text) && text == file.content;
}

Status StageIntegration(const IntegrationPlan& plan, CopyTransaction& copy) {
  auto failed = [](const std::string& path, const Status& why) {
    return Status::Error(path + ": " + why.message());
  };
  for (const std::string& folder : plan.folders)
    if (Status made = copy.MakeFolderPath(folder); !made) return failed(WithoutTrailingSlash(folder), made);
  for (const MadeFile& file : plan.files) {
    if (Status made = copy.MakeFolderPath(FolderOf(file.path)); !made)
      return failed(WithoutTrailingSlash(FolderOf(file.path)), made);
    if (file.link) {
      struct stat st {};
      // A program of that name that is not our link stays where it is.
      if (lstat(file.path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) continue;
      if (Status staged = copy.StageLink(file.content, file.path); !staged) return failed(file.path, staged);
    } else if (Status staged = copy.StageText(file.content, file.path, file.executable); !staged) {
      return failed(file.path, staged);
    }
  }
  return Status::Ok();
}

}  // namespace marlevo::installer
