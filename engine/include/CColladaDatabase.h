// The handle through which everything reaches one loaded binary scene file:
// a counted reference on the cached file and the factory objects are built
// with. It answers queries on the file's records and builds scene objects
// from them; every object built keeps a copy, so the file stays loaded while
// anything built from it lives.
#pragma once

#include "colladaRecords.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{
class ISceneNode;
class ISceneNodeAnimator;
class IColladaMesh;
} // namespace scene

namespace collada
{

class CAnimationTrack;
class CColladaFactory;
class CImage;
class CMaterial;
class CParticleSystemSceneNode;
class CResFile;
class CRootSceneNode;
class IAnimationTrackEx;
class IRootSceneNode;

class CColladaDatabase
{
public:
    // A handle without a file.
    CColladaDatabase() = default;
    // Loads the file through the cache; the file stays null when it fails.
    explicit CColladaDatabase(const c8* fileName, CColladaFactory* factory = &DefaultFactory);
    // Takes one more reference on an already loaded file (null allowed).
    explicit CColladaDatabase(CResFile* file, CColladaFactory* factory = &DefaultFactory);
    CColladaDatabase(const CColladaDatabase& other);
    CColladaDatabase& operator=(const CColladaDatabase& other);
    // Releases the file; the last handle on a file unloads it while
    // automatic unloading is on.
    ~CColladaDatabase();

    CResFile* getResFile() const { return File; }
    CColladaFactory* getFactory() const { return Factory; }
    SCollada getRoot() const;
    const c8* getVersion() const;

    SAnimation getAnimation(s32 index) const;
    // Positions (1 to 4) and rotations (5, 9) match as families; every
    // other type needs the same type and target index.
    SAnimation getAnimation(const c8* targetId, s32 type, u8 targetIndex) const;
    SAnimation getBlendableAnimation(const SChannel& channel) const;
    SLibraryAnimationClips getAnimationClipLibrary() const;
    SController getController(s32 index) const;
    SGeometry getGeometry(s32 index) const;
    // Depth-first pre-order from start.
    SNode getNode(const c8* id, const SNode& start) const;
    // The address of the stored default value of an animated target.
    bool getDefaultValue(const c8* targetId, s32 type, const void** out, s32 index) const;
    bool getDefaultValue(const SChannel& channel, const void** out) const;
    static const IAnimationTrackEx* getAnimationTrackEx(const SAnimation& animation);
    // Installs the shared track of a channel type; types without a shared
    // track refuse it.
    static bool registerAnimationTrackEx(s32 type, const IAnimationTrackEx* track);

    // The root node of the named file's scene holding one reference for the
    // caller, or null.
    static CRootSceneNode* constructScene(const c8* fileName, bool withAnimator,
                                          CColladaFactory* factory = &DefaultFactory);
    static CRootSceneNode* constructScene(io::IReadFile* file, bool withAnimator,
                                          CColladaFactory* factory = &DefaultFactory);
    CRootSceneNode* constructScene() const;
    // Each construct call makes a new object through the factory, holding one
    // reference for the caller, or gives null when the record is missing or
    // refused. A geometry named in another file loads that file, relative to
    // this one.
    scene::ISceneNode* constructVisualScene(const SVisualScene& scene, CRootSceneNode* root) const;
    scene::ISceneNode* constructNode(const SNode& node, CRootSceneNode* root) const;

    scene::IColladaMesh* constructGeometry(const SGeometry& geometry, IRootSceneNode* root) const;
    scene::IColladaMesh* constructGeometry(const c8* id, IRootSceneNode* root) const;
    scene::IColladaMesh* constructGeometry(const c8* fileName, const c8* id,
                                           IRootSceneNode* root) const;
    scene::IColladaMesh* constructGeometry(const SInstanceGeometry& instance,
                                           IRootSceneNode* root) const;
    scene::IColladaMesh* constructController(const SController& controller,
                                             IRootSceneNode* root) const;
    scene::IColladaMesh* constructController(const c8* id, IRootSceneNode* root) const;
    scene::IColladaMesh* constructController(const SInstanceController& instance,
                                             IRootSceneNode* root) const;
    CMaterial* constructMaterial(const c8* id, IRootSceneNode* root) const;
    CImage* constructImage(const SImage& image, IRootSceneNode* root) const;
    CImage* constructImage(const c8* id, IRootSceneNode* root) const;
    CParticleSystemSceneNode* constructEmitter(const SInstanceEmitter& instance,
                                               IRootSceneNode* root) const;
    CAnimationTrack* constructAnimation(const SAnimation& animation) const;
    // The animator of every animation, sequence and event of the file; null
    // when it has none.
    scene::ISceneNodeAnimator* constructAnimator() const;

    static CColladaFactory DefaultFactory;
    // Fold a node record with exactly one instance into that instance's object.
    static bool OptimizeSceneNodes;
    // 1 refuses files of another version; anything else loads them with a warning.
    static int VersionCheckBehavior;

private:
    scene::ISceneNode* constructNode(const SNode& node, CRootSceneNode* root, u32 depth) const;
    scene::ISceneNode* constructInstance(const SNodeInstance& instance, const SNode& node,
                                         CRootSceneNode* root) const;
    void release();

    CResFile* File = nullptr;
    CColladaFactory* Factory = &DefaultFactory;
};

// The root as a scene node, for code that sees only the public headers.
scene::ISceneNode* sceneNodeOf(CRootSceneNode* root);
IRootSceneNode* listsOf(CRootSceneNode* root);

} // namespace collada
} // namespace irr
