/*
 * Gives each object, copies included, a fresh id and life token, and clears the token on
 * destruction.
 */
#include "engine/Object.h"

namespace eng {
namespace {
long long nextInstanceId = 0;
}

Object::Object() : token_(std::make_shared<LifeToken>()), instanceId_(++nextInstanceId) {}
Object::Object(const Object&)
    : token_(std::make_shared<LifeToken>()), instanceId_(++nextInstanceId) {}
Object::~Object() {
    token_->alive = false;
}

}  // namespace eng
