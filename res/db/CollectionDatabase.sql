-- The library database that a first start copies into the data root.
-- Column defaults are those of a fresh library record: type 1 (not yet
-- known), annotation flag 2 (no remark), colour tag 1 (none), material flag 0
-- (not analysed), reference flag 1, pixel sizes 0. A NULL date-time stands for
-- a missing time: no fixed text means the same instant in every time zone.
-- AUTOINCREMENT keeps ids of deleted rows from being handed out again, so a
-- new picture or collection never inherits rows left behind by an old one;
-- "rowid" still names these keys.

CREATE TABLE materials (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    file_name TEXT NOT NULL DEFAULT '',
    file_dir TEXT NOT NULL DEFAULT '',
    type INTEGER NOT NULL DEFAULT 1,
    pixel_width INTEGER NOT NULL DEFAULT 0,
    pixel_height INTEGER NOT NULL DEFAULT 0,
    device_serial TEXT NOT NULL DEFAULT '',
    color INTEGER NOT NULL DEFAULT 1,
    material_flag INTEGER NOT NULL DEFAULT 0,
    is_reference INTEGER NOT NULL DEFAULT 1,
    annotation_flag INTEGER NOT NULL DEFAULT 2,
    shoot_time DATETIME DEFAULT NULL,
    create_time DATETIME DEFAULT NULL,
    modify_time DATETIME DEFAULT NULL
);

CREATE TABLE collections (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL DEFAULT '',
    type INTEGER NOT NULL DEFAULT 5,
    create_time DATETIME DEFAULT NULL,
    modify_time DATETIME DEFAULT NULL,
    color INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE collection_materials (
    collections_rowid INTEGER NOT NULL,
    materials_rowid INTEGER NOT NULL
);

CREATE TABLE material_extend_data (
    materials_rowid INTEGER NOT NULL,
    rule_name TEXT NOT NULL DEFAULT '',
    rule_color INTEGER NOT NULL DEFAULT 0,
    alarm_type INTEGER NOT NULL DEFAULT 0,
    alarm_upper_threshold INTEGER NOT NULL DEFAULT 0,
    alarm_lower_threshold INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX collection_materials_by_collection ON collection_materials (collections_rowid);
CREATE INDEX material_extend_data_by_material ON material_extend_data (materials_rowid);

-- The example pictures of the program folder's "ExamplePic/", in the library
-- from the first start on. Each row describes its file as reading it would:
-- type, size, serial, remark and local shoot time.
INSERT INTO materials (file_name, file_dir, type, pixel_width, pixel_height, device_serial,
                       color, material_flag, is_reference, annotation_flag, shoot_time)
VALUES ('RadiometricExample.jpg', 'ExamplePic/RadiometricExample.jpg', 3, 160, 120, 'SN160-EX01',
        1, 1, 1, 1, '2025-11-02 14:21:07'),
       ('TrailerExample.jpg', 'ExamplePic/TrailerExample.jpg', 2, 64, 48, 'HSN-EX02',
        1, 1, 1, 1, '2025-09-17 08:12:30'),
       ('PhotoExample.jpg', 'ExamplePic/PhotoExample.jpg', 4, 320, 240, '',
        1, 1, 1, 2, '2025-06-30 17:45:00');

-- The default collection every library starts with, a custom collection of
-- its own; id 0 keeps it first and leaves the counted ids to the user's.
INSERT INTO collections (id, name, type) VALUES (0, 'defaultCollection', 5);
