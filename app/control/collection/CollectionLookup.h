// The shared managers a collection needs, found by object name among the
// application object's children on every use; null when missing.
#pragma once

namespace Zentho
{

class CollectionManager;
class FileMgmtDatabase;
class MaterialManager;

namespace CollectionLookup
{

MaterialManager* materialManager();
FileMgmtDatabase* fileMgmtDatabase();
CollectionManager* collectionManager();

} // namespace CollectionLookup
} // namespace Zentho
