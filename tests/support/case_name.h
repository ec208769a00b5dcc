#pragma once

#include <gtest/gtest.h>

#include <string>

// Names a table's cases after their `what` text, so a failure says which row.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
  }
};
