-- What the product search lists of an item beside its name: its packing and its
-- classification.
ALTER TABLE tbInvMaster ADD COLUMN Packing TEXT COLLATE CI;
ALTER TABLE tbInvMaster ADD COLUMN ItemClassificationID TEXT COLLATE CI;

CREATE TABLE tbInvClassification (
    ItemClassificationID TEXT COLLATE CI PRIMARY KEY,
    ItemClassificationName TEXT COLLATE CI
);
