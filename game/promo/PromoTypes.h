#pragma once
// Registration of the promotion and sharing components by name.
namespace ss {
class TypeRegistry;
}
void registerPromoTypes(ss::TypeRegistry& registry);
