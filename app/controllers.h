// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The controller registry of the game, built from the tables that describe the clips: doors,
// mirrors, pick-ups, pictures, slots, holes and the one-of-a-kind clips. A table whose symbols
// share a name prefix claims that prefix: every symbol so named must be one of its rows.
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/symbol.h"

namespace kh {

struct ControllerTable {
  std::string name;    // "door table", for messages
  std::string prefix;  // "Door": every symbol named so must be a row; "" claims none
  struct Row {
    std::string symbol;
    ControllerRegistry::Factory make;
  };
  std::vector<Row> rows;
};
const std::vector<ControllerTable>& controllerTables();

void registerGameControllers(ControllerRegistry& r);

// Every row names a symbol of the assets, and every symbol named like a table's rows is one:
// "" when they agree, else one line per mismatch naming the symbol and the table.
std::string checkControllerTables(const SymbolLibrary& symbols);

}  // namespace kh
