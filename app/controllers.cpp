// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/controllers.h"

#include <map>

#include "inventory/bar.h"
#include "inventory/box2_lid.h"
#include "inventory/door.h"
#include "inventory/mirror.h"
#include "inventory/picture.h"
#include "inventory/pickup.h"
#include "online/more_games.h"
#include "online/walkthrough.h"
#include "puzzles/colour_lock.h"
#include "puzzles/holders.h"
#include "puzzles/icon_lock.h"
#include "puzzles/slot.h"
#include "scene/help.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "shell/volume_panel.h"

namespace kh {

namespace {

// For clips that need no row data: the controller is made from the clip alone.
template <typename T>
ControllerTable::Row one(const char* symbol) {
  return {symbol, [](Clip& c) { return std::make_unique<T>(c); }};
}

// A table of rows that each hand their own row to the controller they make.
template <typename C, typename R>
ControllerTable fromRows(std::string name, std::string prefix, const std::vector<R>& rows) {
  ControllerTable t{std::move(name), std::move(prefix), {}};
  // The factory keeps a reference to the row, not a copy, so the vector passed in must outlive the
  // table and must not be resized afterwards.
  for (const R& r : rows) t.rows.push_back({r.symbol, [&r](Clip& c) { return std::make_unique<C>(c, r); }});
  return t;
}

std::vector<ControllerTable> buildTables() {
  std::vector<ControllerTable> t;
  t.push_back({"clip table", "",
               {one<AppRootController>("AppRoot"), one<ShellController>("Shell"), one<SceneController>("Scene"),
                {"Bar", [](Clip& c) { return std::make_unique<BarController>(c, carriedBoxRows()); }},
                one<HelpController>("UiHelpPanel"), one<VolumePanelController>("UiSoundPanel"),
                one<Box2LidController>("Box2Lid"), one<MoreGamesController>("UiMorePanel"), one<UiWalkPanel>("UiWalkPanel")}});
  t.push_back(fromRows<PickupController>("pick-up table", "Pick", pickRows()));
  t.push_back(fromRows<DoorController>("door table", "Door", doorRows()));
  t.push_back(fromRows<MirrorController>("mirror table", "Mirror", mirrorRows()));
  t.push_back(fromRows<SeenController>("picture table", "Seen", pictureRows()));
  t.push_back(fromRows<SlotController>("slot table", "Slot", slotRows()));
  t.push_back(fromRows<HoleIconController>("hole table", "HoleIcon", holeRows()));
  t.push_back(fromRows<HoleCopyController>("hole copy table", "HoleCopy", holeCopyRows()));
  t.push_back(fromRows<ColourCellController>("colour cell table", "ColourCell", cellRows()));
  t.push_back(fromRows<LockCopyController>("lock copy table", "", lockCopyRows()));
  ControllerTable holders{"holder table", "", {}};
  for (const HolderRow& h : holderRows()) holders.rows.push_back({h.symbol, h.make});
  t.push_back(std::move(holders));
  return t;
}

}  // namespace

const std::vector<ControllerTable>& controllerTables() {
  // Built at the first call and unchanged after it, so references and pointers into the tables,
  // such as those the check collects, stay valid.
  static const std::vector<ControllerTable> tables = buildTables();
  return tables;
}

void registerGameControllers(ControllerRegistry& r) {
  for (const ControllerTable& t : controllerTables())
    for (const ControllerTable::Row& row : t.rows) r.add(row.symbol, row.make);
}

std::string checkControllerTables(const SymbolLibrary& symbols) {
  std::string out;
  std::map<std::string, const ControllerTable*> owner;
  for (const ControllerTable& t : controllerTables())
    for (const ControllerTable::Row& row : t.rows) {
      // The first table to name a symbol stays its owner; emplace leaves that entry alone when a
      // second row repeats the name, and the message can then name both tables.
      auto [it, fresh] = owner.emplace(row.symbol, &t);
      if (!fresh) out += "  symbol " + row.symbol + " is a row of both the " + it->second->name + " and the " + t.name + "\n";
      if (!symbols.find(row.symbol))
        out += "  row " + row.symbol + " of the " + t.name + " has no symbol in assets/clips\n";
    }
  // The other direction: with the prefix "Door", a symbol "DoorX" that has no row is reported. A
  // row in any table will do, not just in the one that claims the prefix.
  for (const auto& [name, sym] : symbols.all())
    for (const ControllerTable& t : controllerTables())
      if (!t.prefix.empty() && name.rfind(t.prefix, 0) == 0 && owner.find(name) == owner.end())
        out += "  symbol " + name + " (" + sym.file + ") is named like the rows of the " + t.name +
               " but no row describes it\n";
  // The heading is added only when there is a mismatch, because the caller takes an empty string
  // as agreement.
  return out.empty() ? out : "the game's assets do not match the code's tables:\n" + out;
}

}  // namespace kh
