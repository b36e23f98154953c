/*
 * Keeps an actor's position, local axes and scene node in step. setOrient derives the axes and the
 * matrix from a facing; transToLocalVert projects onto those axes, and both computeTurn and the
 * camera trace build on it. Position changes reach the node at once, while its rotation changes
 * only when _m_fixOrient is called.
 */
#include "Actor.h"

#include "ISceneNode.h"

#include <cmath>

using irr::core::quaternion;
using irr::core::vector3df;

Actor::Actor(const char* actorName) : name(actorName)
{
    setOrient(vector3df(0.0f, 1.0f, 0.0f));
}

Actor::~Actor()
{
    if (node != nullptr)
        node->drop();
}

void Actor::setPosition(const vector3df& p)
{
    prevPosition = position;
    position = p;
    if (node != nullptr)
        node->setPosition(p);
}

void Actor::adjustPosition(const vector3df& p)
{
    prevPosition = p;
    position = p;
    if (node != nullptr)
        node->setPosition(p);
}

void Actor::initializeWithObject(irr::scene::ISceneNode* newNode)
{
    // The new node is grabbed before the old one is dropped, so passing the node already held
    // cannot release its last reference.
    if (newNode != nullptr)
    {
        newNode->setName(name);
        newNode->grab();
    }
    if (node != nullptr)
        node->drop();
    node = newNode;
}

void Actor::setOrient(const vector3df& direction)
{
    orientation = direction;
    orientation.normalize();
    forwardAxis = direction;
    upAxis = vector3df(0.0f, 0.0f, 1.0f);
    // Forward (0, 1, 0) crossed with up (0, 0, 1) gives right (1, 0, 0). A direction parallel to z
    // would leave no right axis.
    rightAxis = forwardAxis.crossProduct(upAxis);
    rightAxis.normalize();
    buildTranslateMatrix();
}

void Actor::buildTranslateMatrix()
{
    localTransform.makeIdentity();
    const vector3df rows[3] = {rightAxis, forwardAxis, upAxis};
    for (irr::u32 row = 0; row < 3; ++row)
    {
        localTransform[row * 4 + 0] = rows[row].X;
        localTransform[row * 4 + 1] = rows[row].Y;
        localTransform[row * 4 + 2] = rows[row].Z;
    }
}

vector3df Actor::transToLocalVert(const vector3df& v) const
{
    return {rightAxis.dotProduct(v), forwardAxis.dotProduct(v), upAxis.dotProduct(v)};
}

vector3df Actor::transToLocalPosition(const vector3df& p) const
{
    return transToLocalVert(p - position);
}

// A rotation of 180 degrees about z: the half angle has sine 1 and cosine 0.
static constexpr quaternion kHalfTurn(0.0f, 0.0f, 1.0f, 0.0f);

quaternion Actor::computeTurn() const
{
    if (orientToMotion && velocity != vector3df(0.0f, 0.0f, 0.0f))
    {
        vector3df d = transToLocalVert(velocity);
        d.normalize();
        // With forward (0, 1, 0) and motion straight backwards, d.Y is -1 and the sum is 0. There
        // c would be -1 and s zero, so the half turn is returned before the division.
        if (std::fabs(d.Y + forwardAxis.Y) < 0.001f)
            return kHalfTurn;
        vector3df f = forwardAxis;
        f.normalize();
        const irr::f32 c = f.dotProduct(d);
        if (c >= 1.0f)
            return quaternion();
        // With c the cosine of the angle, s is twice the cosine of half of it. Dividing the cross
        // product by s leaves an axis as long as the sine of the half angle, so the quaternion has
        // unit length. For a quarter turn c is 0, s about 1.414, and both parts about 0.707.
        const irr::f32 s = std::sqrt(2.0f * (1.0f + c));
        const vector3df axis = f.crossProduct(d) / s;
        return quaternion(axis.X, axis.Y, axis.Z, s / 2.0f);
    }
    // Without motion to follow there are just two results: no turn when forward y is within 0.001
    // of 1, otherwise the half turn.
    if (std::fabs(forwardAxis.Y - 1.0f) <= 0.001f)
        return quaternion();
    return kHalfTurn;
}

void Actor::_m_fixOrient()
{
    if (node == nullptr || orientationFixed)
        return;
    node->setRotation(baseRotation * computeTurn());
}

void Actor::setCameraTraceRelativePos(const vector3df& eye, const vector3df& target, irr::f32 fov,
                                      const vector3df& mainEye)
{
    vector3df ground;
    const irr::f32 dz = target.Z - eye.Z;
    if (dz != 0.0f)
    {
        // An eye at height 6 and a target at height 2 give dz = -4 and t = 1.5, so the ground
        // point lies half the sight line's length beyond the target. A level sight line skips this
        // and leaves the ground point at the origin.
        const irr::f32 t = -eye.Z / dz;
        ground = eye + (target - eye) * t;
        ground.Z = 0.0f;
    }
    cameraEye = transToLocalVert(eye);
    cameraTarget = transToLocalVert(ground);
    cameraMainEye = transToLocalVert(mainEye);
    cameraFov = fov;
}
