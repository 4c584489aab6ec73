#pragma once

#include <string>

namespace gg::server {

// The development identity provider's sign-in page (served at /dev-idp/authorize when the
// development provider is on): it asks for a test person's name, gets a credential of the
// provider's own form from /dev-idp/issue and hands it to the game window that opened it.
const std::string& DevIdpPageHtml();

// The page a real provider sends the player back to (GET /identity/return): it hands the
// code, identity token or access token of its address (query or fragment) to the game
// window that opened the provider's page, with the request named in "state".
const std::string& IdentityReturnPageHtml();

}  // namespace gg::server
