#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <span>

class QAction;

namespace zelk {

class TZelkView;

// A command handler of the main window. It receives the control or menu item
// that triggered it; handlers shared by several items read the sender's
// "tag" property.
using CommandHandler = void (TZelkView::*)(QObject* sender);
// The window's member that keeps a command item, so that the window reaches
// the item without looking it up by name.
using CommandMember = QAction* TZelkView::*;

// The tag of the item that triggered a command; 0 without a sender.
inline int TagOf(const QObject* sender) {
  return sender ? sender->property("tag").toInt() : 0;
}

// Start states and kinds of a command item.
enum CommandFlag : unsigned {
  kPlain = 0,
  kCheck = 1u << 0,     // a check button or check item
  kDown = 1u << 1,      // checked at start
  kDisabled = 1u << 2,  // disabled at start
  kHidden = 1u << 3,    // hidden at start
  // The shortcut is assigned while the window is created, after the items
  // are built, rather than being part of the item's design.
  kStartShortcut = 1u << 4,
};

enum class EntryKind {
  Command,    // a menu item or a toolbar button
  Separator,  // a separator line
  Control,    // a control that the window builds itself and places here by name
};

// One row of the command table. For toolbar buttons `caption` is empty and
// `hint` is the tooltip; for menu items `caption` is the shown text. Both are
// source texts: show them through CommandText().
struct CommandEntry {
  EntryKind kind;
  const char* name;  // object name (design name)
  const char* caption;
  const char* hint;
  CommandHandler handler;  // null: an item without a handler
  int tag;
  const char* shortcut;  // portable key text such as "Ctrl+O", or null
  unsigned flags;
  const char* icon;                // freedesktop icon name
  const char* fallback;            // our own icon in the resources, shown when the theme has none
  CommandMember member = nullptr;  // filled with the item when the window builds it; null: none
};

struct MenuEntry {
  const char* name;
  const char* caption;
  std::span<const CommandEntry> items;
};

// The translation context of the table's captions and hints.
inline constexpr const char* kCommandsContext = "Commands";
// A caption or hint of the table in the interface language.
QString CommandText(const char* source);

// The main menu's top items with their items, the window's pop-up menu and
// the two toolbars, each in the order shown.
std::span<const MenuEntry> MainMenuTable();
std::span<const CommandEntry> PopupMenuTable();
std::span<const CommandEntry> ToolBar1Table();
std::span<const CommandEntry> ToolBar2Table();

}  // namespace zelk
