// The history's tables, as migrations: step n brings a store from schema
// version n-1 to n. The SQL is written once for both engines. A step is
// never changed after release; a change is a new step.
#pragma once

#include <span>
#include <string_view>
#include <vector>

struct historyMigration {
    int version;
    std::vector<std::string_view> statements;
};

std::span<const historyMigration> historyMigrations();

constexpr std::string_view HISTORY_SCHEMA_TABLE = "veltra_history_schema";
