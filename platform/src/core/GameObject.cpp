/*
 * Keeps scene objects in a parent-child tree and answers questions about paths, activity, named
 * children, components and transforms. World values are worked out on every call by walking
 * parent_ up to the root and combining local values, so moving a parent moves its whole subtree
 * without further updates. The Engine is told when a component is added or switched, when
 * effective activity changes and when a component removes itself. Lookups by name or type pass
 * over entries flagged destroyed_.
 */
#include "voltikon/platform/GameObject.h"
#include "voltikon/platform/Engine.h"
#include <algorithm>

namespace voltikon {

Engine& Component::engine() const {
    return object_->engine();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Being enabled is not enough to be live: a component switched on under an inactive ancestor,
    // or already destroyed, is registered as not live.
    object_->engine().registerLive(*this, e && object_->activeInHierarchy() && !destroyed_);
}

bool Component::loadProperty(std::string_view, const nlohmann::json&, LoadContext&) {
    return false;
}

void Behaviour::removeSelf() {
    engine().destroy(*this);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
GameObject::~GameObject() {
    // The flag is shared, so whoever copied the pointer from livenessOf can still read it after
    // the object is gone.
    life_->alive = false;
}

namespace detail {
const std::shared_ptr<Liveness>& livenessOf(const GameObject& o) {
    return o.life_;
}
const std::shared_ptr<Liveness>& livenessOf(const Component& c) {
    return c.life_;
}
} // namespace detail

std::string GameObject::path() const {
    std::string p = name_;
    // Ancestors go in front one by one: c under b under a gives "b/c", then "a/b/c".
    for (auto* o = parent_; o; o = o->parent_)
        p = o->name_ + "/" + p;
    return p;
}

bool GameObject::activeInHierarchy() const {
    for (auto* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active || destroyed_) return;
    // Must be read before active_ changes, since activeChanged compares old with new. Below an
    // inactive parent both are false and the engine hears nothing.
    bool was = activeInHierarchy();
    active_ = active;
    activeChanged(was);
}

void GameObject::activeChanged(bool was) {
    bool now = activeInHierarchy();
    if (was == now) return;
    engine_->objectActivated(*this);
}

void GameObject::dontDestroyOnLoad() {
    // Only whole trees survive: mark the root.
    GameObject* root = this;
    while (root->parent_)
        root = root->parent_;
    root->survive_ = true;
}

bool GameObject::survivesSceneLoad() const {
    const GameObject* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->survive_;
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Walks one name per slash, so "arm/hand" looks for arm here, then hand inside it. The first match
// in child order wins, and an empty path yields this object itself.
GameObject* GameObject::findChild(std::string_view rel) const {
    const GameObject* cur = this;
    while (!rel.empty()) {
        auto slash = rel.find('/');
        std::string_view part = rel.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject& GameObject::requireChild(std::string_view rel) const {
    if (auto* c = findChild(rel)) return *c;
    throw ContentError("missing object '" + path() + "/" + std::string(rel) + "' in scene '" +
                       engine_->activeSceneName() + "'");
}

// Keeps world position and rotation across the move. They are captured under the old parent and
// written back after relinking, because the setters convert through the current parent_.
// localScale_ is untouched, so world size can change. Null makes the object a root.
void GameObject::setParent(GameObject* parent) {
    Mat4 world = worldMatrix();
    Quat wr = worldRotation();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    setWorldPosition(Vec3(world[3]));
    setWorldRotation(wr);
}

Component* GameObject::getComponent(const ComponentInfo& info) const {
    // Matches the ComponentInfo by address, not by name.
    for (auto& c : components_)
        if (!c->destroyed_ && c->info_ == &info) return c.get();
    return nullptr;
}

Component* GameObject::getComponent(std::string_view className) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->info_->name == className) return c.get();
    return nullptr;
}

Component& GameObject::addComponent(const ComponentInfo& info) {
    auto c = info.create();
    // The back links come before registration, since a component reaches the engine through
    // object_.
    c->object_ = this;
    c->info_ = &info;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->registerComponent(ref);
    return ref;
}

void GameObject::missingComponent(std::type_index t) const {
    auto* info = Registry::instance().find(t);
    throw ContentError("missing component " + std::string(info ? info->name : t.name()) + " on object '" +
                       path() + "' in scene '" + engine_->activeSceneName() + "'");
}

Mat4 GameObject::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

Mat4 GameObject::worldMatrix() const {
    Mat4 m = localMatrix();
    for (auto* o = parent_; o; o = o->parent_)
        m = o->localMatrix() * m;
    return m;
}

Vec3 GameObject::worldPosition() const {
    return Vec3(worldMatrix()[3]);
}

void GameObject::setWorldPosition(const Vec3& p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    Mat4 inv = glm::inverse(parent_->worldMatrix());
    // With w = 1 the parent's translation is undone too.
    localPosition_ = Vec3(inv * Vec4(p, 1.0f));
}

Quat GameObject::worldRotation() const {
    Quat q = localRotation_;
    for (auto* o = parent_; o; o = o->parent_)
        q = o->localRotation_ * q;
    return q;
}

void GameObject::setWorldRotation(const Quat& q) {
    if (!parent_) {
        localRotation_ = q;
        return;
    }
    // Normalizing stops rounding errors from building up over repeated sets.
    localRotation_ = glm::normalize(glm::inverse(parent_->worldRotation()) * q);
}

void GameObject::translateSelf(const Vec3& offset) {
    // The offset follows the object's own axes, expressed in its parent's space; scale plays no
    // part.
    localPosition_ += localRotation_ * offset;
}

Vec3 GameObject::forward() const {
    return worldRotation() * Vec3(0, 0, -1);
}
Vec3 GameObject::up() const {
    return worldRotation() * Vec3(0, 1, 0);
}
Vec3 GameObject::right() const {
    return worldRotation() * Vec3(1, 0, 0);
}

} // namespace voltikon
