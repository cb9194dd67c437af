// The demo scene's objects.
#include "engine/render/DemoScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

namespace {

// Fills the scene with a camera, a light and coloured primitives, each created as its own
// GameObject. Build makes the camera and sun itself and passes a mesh, colour and placement to
// Prop for the rest, ignoring the pointers it returns. Nothing looks for existing objects, so each
// Build call creates another full set.
GameObject* Prop(const char* name, const std::shared_ptr<Mesh>& mesh, const Color& color,
                 const Vector3& pos, const Vector3& scale = Vector3(1.f),
                 const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetRotation(Math::Euler(euler));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    // A new material per prop, so recolouring one leaves the others alone even where they share a
    // mesh.
    auto m = std::make_shared<Material>("Lit");
    m->SetName(name);
    m->SetColor(color);
    r->SetSharedMaterial(m);
    return go;
}

}  // namespace

bool DemoScene::Build() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition(Vector3(0.f, 8.f, -11.f));
    camGo->transform()->SetRotation(Math::Euler(28.f, 0.f, 0.f));
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(55.f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Math::Euler(50.f, -35.f, 0.f));
    sun->AddComponent<Light>();

    // Made once and shared: the cube serves three props and the cylinder six, differing only in
    // transform and material.
    const auto cube = Mesh::CreateCube();
    const auto sphere = Mesh::CreateSphere();
    const auto cylinder = Mesh::CreateCylinder();
    const auto capsule = Mesh::CreateCapsule();
    Prop("Floor", Mesh::CreatePlane(), Color(0.86f, 0.84f, 0.78f, 1.f), Vector3(0.f),
         Vector3(8.f, 1.f, 8.f));
    // A track strip down the middle, like a level's runway.
    Prop("Track", cube, Color(0.55f, 0.78f, 0.95f, 1.f), Vector3(0.f, 0.05f, 2.f),
         Vector3(3.f, 0.1f, 16.f));
    Prop("Red Cube", cube, Color(0.94f, 0.33f, 0.31f, 1.f), Vector3(-2.6f, 0.75f, 0.f),
         Vector3(1.5f), Vector3(0.f, 25.f, 0.f));
    // Heights follow from scale: for a sphere of diameter 1, the radius here is 0.8, so a centre
    // at 0.9 rests it at 0.1, the top of a unit cube scaled and placed as the track.
    Prop("Yellow Sphere", sphere, Color(1.f, 0.8f, 0.25f, 1.f), Vector3(0.f, 0.9f, 1.5f),
         Vector3(1.6f));
    Prop("Green Cylinder", cylinder, Color(0.36f, 0.8f, 0.5f, 1.f), Vector3(2.7f, 1.f, 0.5f),
         Vector3(1.2f, 1.f, 1.2f));
    Prop("Purple Capsule", capsule, Color(0.62f, 0.5f, 0.92f, 1.f), Vector3(-1.2f, 1.f, 4.5f));
    Prop("Orange Cube", cube, Color(1.f, 0.58f, 0.28f, 1.f), Vector3(1.8f, 0.5f, 5.5f),
         Vector3(1.f), Vector3(0.f, -20.f, 0.f));
    // A diagonal row across the track: x runs from -1 to 1 in steps of 0.5 while z goes from -2.5
    // to -1.7.
    for (int i = 0; i < 5; ++i)
        Prop("Battery", cylinder, Color(0.3f, 0.85f, 0.95f, 1.f),
             Vector3(-1.f + 0.5f * i, 0.35f, -2.5f + 0.2f * i), Vector3(0.3f, 0.25f, 0.3f));
    return true;
}

}  // namespace Engine
