#pragma once

#include <string>

namespace gg::server {

// The development identity provider's sign-in page (served at /dev-idp/authorize when the
// development provider is on): it asks for a test person's name, gets a credential of the
// provider's own form from /dev-idp/issue and hands it to the game window that opened it.
const std::string& DevIdpPageHtml();

}  // namespace gg::server
