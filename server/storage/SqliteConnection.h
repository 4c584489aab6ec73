/*
 * Opens a SQLite database file as an engine-neutral SqlConnection.
 */
#pragma once

#include "SqlConnection.h"

#include <memory>

namespace gg::server {

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path);

}  // namespace gg::server
