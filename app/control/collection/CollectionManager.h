// Creates and files every collection: the three system collections and the
// user collections. Other parts find it by its object name and ask it for a
// collection by kind and name. Collections outlive it: list models may hold
// them until the application object goes.
#pragma once

#include "FileMgmtDatabase.h"

#include <QObject>
#include <QVector>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zentho
{

class Collection;

class CollectionManager : public QObject
{
    Q_OBJECT
public:
    // The application object becomes the parent whatever parent is passed.
    explicit CollectionManager(QObject* parent = nullptr);
    // Unfiles the collections; they stay alive until the application object goes.
    ~CollectionManager() override;

    // Reads the user collections' rows from the library database. The
    // start does so before the pictures load, so a library whose
    // collections cannot be read is closed before anything of it is taken
    // in; false then, and the database is closed with the reason.
    bool readStoredCollections();
    // Loads the user collections (read now unless readStoredCollections
    // did), then builds All, Trash and Work from the material manager's lists.
    bool init();

    bool addCustomCollection(int32_t& id, const std::string& name);
    Collection* getAllCollection() const;
    Collection* getTrashCollection() const;
    Collection* getWorkCollection() const;
    // kind 5: a user collection; kind 6: a system collection; any other: null.
    Collection* getCollection(int32_t kind, const std::string& name) const;
    bool copyToCollection(const std::vector<int32_t>& ids, const std::string& name, int32_t kind);
    std::vector<std::string> getCustomCollectionNames() const;
    // Unfiles the collection and deletes its row; its membership rows stay.
    bool deleteCustomCollection(const std::string& name);
    // Refused when another user collection holds the new name.
    bool modifyCollectionName(const std::string& newName, const std::string& oldName);
    // Out of every user collection and the All collection, into the Trash.
    bool deleteMaterialsToTrash(const std::vector<int32_t>& ids);
    // Out of every user collection and the All collection, then dropped for good.
    bool deleteMaterialsCompletely(const std::vector<int32_t>& ids);

private:
    Collection* systemCollection(const char* name) const;
    bool removeFromCustomCollections(const std::vector<int32_t>& ids);
    bool removeFromAllCollection(const std::vector<int32_t>& ids);

    std::map<std::string, Collection*> m_systemCollections;
    std::map<std::string, Collection*> m_customCollections;
    QVector<CollectionRecord> m_stored;
    bool m_storedRead = false;
};

} // namespace Zentho
