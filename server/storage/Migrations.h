#pragma once

#include "SqlConnection.h"

namespace gg::server {

// The schema's versions, oldest first. Applying them is idempotent: each version is recorded
// in schema_migrations and applied once, inside one transaction, also when several servers
// start at the same time.
int ApplyMigrations(SqlConnection& connection);
int LatestSchemaVersion();

}  // namespace gg::server
