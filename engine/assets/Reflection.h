// Designer fields of components and plain records: each type lists its fields once, next to
// its class, and scenes, templates and saved records are read and written through that list.
//
//   class BoxCollider : public Collider {
//       ...
//   private:
//       Vector3 _center{0.f};
//       DD_FIELDS(BoxCollider)               // lets the field list reach private members
//   };
//   DD_COMPONENT(BoxCollider) {              // in the .cpp, in the class's own namespace
//       f.Field("center", &BoxCollider::_center);
//   }
//   DD_ABSTRACT_COMPONENT(Player) { ... }    // fields, but no factory
//   DD_COMPONENT(CollectorPlayer) { f.Base<Player>(); f.Field("_speed", &CollectorPlayer::_speed);
//   } DD_RECORD(GameData) { f.Field("money", &GameData::money); } DD_ENUM(CameraType,
//   {{"Collector", CameraType::Collector}, {"Vacbot", CameraType::Vacbot}});
//
// Member types: bool, int, float, double, std::string, registered enums, Vector2/3/4, Color,
// Quaternion (Euler degrees in files), Ref<GameObject | Transform | component>, records,
// AssetRef<T>, PrefabRef<T>, and std::vector or std::map<std::string, …> of any of these. The
// class's own default member values are the defaults; a file states only what differs.
//
// This header brings the whole registry; a header that needs only part of it includes that:
//   engine/assets/FieldList.h          DD_FIELDS, DD_RECORD, DD_ENUM, FieldList, TypeOfMember
//   engine/assets/ComponentRegistry.h  DD_COMPONENT, ComponentRegistry, ComponentType
//   engine/assets/AssetRef.h           AssetRef<T>
//   engine/assets/PrefabRef.h          PrefabRef<T>, Instantiate
//   engine/assets/DecodeContext.h      DecodeContext, DecodeValue / DecodeFields, AppendPath
//   engine/assets/TypeInfo.h           TypeInfo, FieldInfo, FieldKind
#pragma once
#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DecodeContext.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/PrefabRef.h"
#include "engine/assets/TypeInfo.h"
