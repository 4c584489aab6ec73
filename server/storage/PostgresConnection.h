#pragma once

#include "SqlConnection.h"

#include <memory>

namespace gg::server {

// Connects with a libpq connection URL; with a schema, creates it when missing and works in it.
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url,
                                                      const std::string& schema);

}  // namespace gg::server
