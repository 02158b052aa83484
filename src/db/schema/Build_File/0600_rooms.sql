-- Rooms with their room class, and the mark-up percentage of each room class.
CREATE TABLE Build_File.tbCoRoom (
    RoomID TEXT COLLATE CI PRIMARY KEY,
    RoomClass TEXT COLLATE CI
);

CREATE TABLE Build_File.tbCoRoomClass (
    RoomClass TEXT COLLATE CI PRIMARY KEY,
    MarkUp NUMERIC
);
