/* A demo shop to sell in at once. */
INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'KIVO DEMONSTRAÇÃO LTDA');
