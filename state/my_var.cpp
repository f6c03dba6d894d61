// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "state/my_var.h"

#include <unordered_map>

namespace kh {

const std::vector<MyVarRecord::Field>& MyVarRecord::fields() {
  static const std::vector<Field> list = [] {
    std::vector<Field> f;
// The name is joined at compile time: doll1 becomes "doll1_Taken", paired with
// &MyVarRecord::doll1_Taken.
#define KH_F(n) f.push_back({#n "_Taken", &MyVarRecord::n##_Taken});
    KH_ITEMS(KH_F)
#undef KH_F
#define KH_F(n) f.push_back({#n "_Hitted", &MyVarRecord::n##_Hitted});
    KH_HITTED(KH_F)
#undef KH_F
#define KH_F(n) f.push_back({#n, &MyVarRecord::n});
    KH_PUZZLES(KH_F)
    KH_CLUES(KH_F)
    KH_DOORS(KH_F)
    f.push_back({"box2_Door", &MyVarRecord::box2_Door});
    KH_COUNTERS(KH_F)
#undef KH_F
    return f;
  }();
  return list;
}

namespace {
// Built on first use, one map per type. A name is found under its own type alone: box2_Door is a
// bool and needs flag(), while box1_Door needs number().
template <typename T>
const std::unordered_map<std::string, T MyVarRecord::*>& table() {
  static const auto map = [] {
    std::unordered_map<std::string, T MyVarRecord::*> m;
    for (auto& f : MyVarRecord::fields())
      if (auto* p = std::get_if<T MyVarRecord::*>(&f.member)) m[f.name] = *p;
    return m;
  }();
  return map;
}
}  // namespace

void MyVarRecord::resetch() {
  MyVarRecord fresh;
  // Everything but the input state, the box return frame and the clock goes back to its default.
  fresh.IsClick = IsClick;
  fresh.cframe = cframe;
  fresh.gcount = gcount;
  fresh.report = std::move(report);
  *this = std::move(fresh);
}

bool& MyVarRecord::flag(const std::string& name) {
  auto& t = table<bool>();
  auto it = t.find(name);
  if (it == t.end()) {
    if (report) report("MyVar: no flag named \"" + name + "\"");
    unknownFlag_ = false;
    return unknownFlag_;
  }
  return this->*(it->second);
}

double& MyVarRecord::number(const std::string& name) {
  auto& t = table<double>();
  auto it = t.find(name);
  if (it == t.end()) {
    if (report) report("MyVar: no number named \"" + name + "\"");
    unknownNumber_ = 0;
    return unknownNumber_;
  }
  return this->*(it->second);
}

bool MyVarRecord::hasFlag(const std::string& name) { return table<bool>().count(name) > 0; }
bool MyVarRecord::hasNumber(const std::string& name) { return table<double>().count(name) > 0; }

}  // namespace kh
